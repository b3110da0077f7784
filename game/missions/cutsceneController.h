#pragma once
// The fire-engine levels' fixed-camera cutscenes. Child k of `levelsObjects` lists the cutscenes of
// level k + 1 in play order; each call plays the next one for 5 s of game time with the level
// timer held, then calls back. A level's cutscenes are used up in order and never replayed.
// A cutscene's first child is where the cutscene camera stands.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Transform;

// Run once when a cutscene has ended.
using OnTaskComplete = std::function<void()>;

class cutsceneController : public Behaviour {
public:
    static constexpr float kHoldSeconds = 5.f;

    static inline SceneSingleton<cutsceneController> instance;

    Ref<GameObject> cam;
    Ref<Transform> levelsObjects;

    void awake() override;

    // False once the level's list is used up, and for a level without a list.
    bool cutsceneAvailable() const;
    // Callers test cutsceneAvailable() first; without a cutscene left the timer is still held
    // for the usual time and the callback still runs.
    void playCutscene(OnTaskComplete callback);

    int nextCutscene() const { return index; }
    int level() const { return clevel; }

    static void reflect(Reflector<cutsceneController>& r);

private:
    Transform* levelList() const;
    Routine afterCut(OnTaskComplete callback);

    int index = 0;
    int clevel = 0;
    Ref<Transform> tempTrans;
};

}  // namespace cf
