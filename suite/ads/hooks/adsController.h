#pragma once
// The splash scene's hand-off: one controller for the whole process that moves on to the main
// menu a second after the splash scene starts, and owns an overlay canvas hidden during play.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;

class adsController : public Behaviour {
public:
    // The main menu's build index (the game's scene order: 0 splash, 1 main menu, ...).
    static constexpr int scene_number_mainMenu = 1;

    static adsController* instance();

    bool next = false;  // move on to the main menu one second after creation
    Ref<GameObject> newGameCanvas;

    void newGameActive(bool v);
    void next1();

    void awake() override;

    static void reflect(Reflector<adsController>& r);

private:
    static Ref<adsController> instance_;
};

}  // namespace cf
