#pragma once
// The loading screen before the main menu: seeds a fresh install at once, keeps the splash up for
// a while, then replaces itself with the next scene of the build list.
#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace cf {

template <class T>
class Reflector;
class AsyncOperation;

class nextSceneLoad : public Behaviour {
public:
    float delay_to_load = 2.f;  // seconds; a negative value counts as its size

    // How long the splash stays: |delay| plus a hair, so a delay of 0 still gives the splash a frame.
    static float splashSeconds(float delay);

    void awake() override;
    void start() override;

    // A background load with held activation, logging its progress each frame; kept for a loading
    // bar that the splash does not have yet, so nothing starts it by default.
    Routine Start123();

    static void reflect(Reflector<nextSceneLoad>& r);

private:
    Routine loadAfterDelay();
    AsyncOperation* AsyncO = nullptr;
};

}  // namespace cf
