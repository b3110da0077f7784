#pragma once
// The contact rule of a level's opening drive: passed check points ("carChk") are hidden, and
// at the "Finish" volume the car is brought to a stop and, a moment later, the opening
// cutscene closes and the objective panel opens.
#include "engine/core/Behaviour.h"

namespace cf {

template <class T>
class Reflector;

class openingDriveFinish : public Behaviour {
public:
    static constexpr float kFinishBrake = 100000.f;
    static constexpr float kCloseDelay = 2.5f;

    void onTriggerEnter(Collider& other) override;
    void closeOpeningCutscene();

    static void reflect(Reflector<openingDriveFinish>& r);

private:
    void stopCar();
};

}  // namespace cf
