#pragma once
// The fire phase of the fire levels, scene side: which building burns in this level and how
// fast its fire grows and shrinks, and the switch from driving to the fire scene (the driving
// controls, the fuel gauge and the cash counter go; the timer read-out moves aside).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class RectTransform;
class extinguisherControls;

// Level screen elements rearranged for the fire phase.
struct settingUI {
    Ref<GameObject> fuelThing;
    Ref<GameObject> cashBar;
    Ref<RectTransform> timerUI;
    Ref<RectTransform> newTimerPosition;  // beside the timer, under the same parent
    static void reflect(Reflector<settingUI>& r);
};

// One level's fire. The rate names say the opposite of what they do to the bar:
// `reduceSpeed` makes the fire grow, `incSpeed` makes it shrink.
struct fireEData {
    Ref<GameObject> building;  // may be empty: the fire stays where the scene put it
    float startValueBar = 0.5f;
    float reduceSpeed = 5.f;
    float incSpeed = 5.f;
    static void reflect(Reflector<fireEData>& r);
};

class firePhase : public Behaviour {
public:
    static inline SceneSingleton<firePhase> instance;

    Ref<GameObject> fireCObject;
    Ref<GameObject> fireParts;
    Ref<extinguisherControls> fire_cont;
    settingUI setting_UI;
    std::vector<fireEData> arrayLevels;  // entry k: level k + 1

    void awake() override { instance = this; }
    void start() override;

    void enableFireScene();
    void settingFunc();

    int currentLevel() const { return level; }

    static void reflect(Reflector<firePhase>& r);

private:
    int level = 0;
    int mode = 1;
};

}  // namespace cf
