#pragma once
// Frame time, game time and the time scale, advanced by the engine's frame loop.
// Game time is kept in double precision inside: at the pause scale of 0.0001 a frame adds
// about 1e-6 s, which a float clock past a few minutes would silently drop.
namespace cf {

struct Time {
    static float deltaTime();  // game frame time; the fixed step length during a fixed step
    static float unscaledDeltaTime();
    static float time();  // game time since the engine started
    static float unscaledTime();
    static float timeScale();
    static void setTimeScale(float scale);  // negative values are refused (error line)
    static float fixedDeltaTime();          // 0.02
    static float fixedTime();               // game time of the latest fixed step
    static int frameCount();
    static double realtimeSinceStartup();  // sum of the uncapped frame times given to the engine
    static bool inFixedStep();

    // Precise clocks for timers.
    static double timeAsDouble();
    static double unscaledTimeAsDouble();
};

namespace detail {
// Driven by Engine::tick only.
struct Clock {
    static void reset();
    static void beginFrame(float unscaledDt);  // caps, scales, counts
    static void setInFixedStep(bool on);
    static void advanceFixedTime();
    static double pendingFixedTime();  // game time not yet consumed by fixed steps
    static void consumeFixedStep();
    static bool fixedStepDue();  // a whole fixed step of game time is pending
};
}  // namespace detail

}  // namespace cf
