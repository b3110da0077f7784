/*
 * Keeps one process-wide set of clocks, read through Time and moved through detail::Clock.
 * beginFrame adds a frame's length to the running totals and to a store of pending game time,
 * which fixedStepDue and consumeFixedStep then let out in whole fixed steps. While setInFixedStep
 * is on, time and deltaTime answer with the fixed-step values, so code can make the same calls in
 * either kind of update.
 */
#include "engine/core/Time.h"

#include <cmath>
#include <string>

#include "engine/core/CoreLog.h"

namespace cf {

namespace {
constexpr double kFixedStep = 0.02;
constexpr float kMaxFrame = 1.f / 3.f;
// Accumulated float frame times land a hair under whole steps (0.02f < 0.02); without the
// slack a frame of exactly one step would fire its fixed step a frame late.
constexpr double kFixedSlack = 1e-6;

struct ClockState {
    double time = 0;
    double unscaledTime = 0;
    double realtime = 0;
    double fixedTime = 0;
    double pendingFixed = 0;
    float deltaTime = 0;
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    int frameCount = 0;
    bool inFixedStep = false;
};

ClockState& clock() {
    static ClockState state;
    return state;
}
}  // namespace

float Time::deltaTime() {
    const ClockState& c = clock();
    return c.inFixedStep ? static_cast<float>(kFixedStep) : c.deltaTime;
}
float Time::unscaledDeltaTime() { return clock().unscaledDeltaTime; }
float Time::time() {
    const ClockState& c = clock();
    return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float Time::unscaledTime() { return static_cast<float>(clock().unscaledTime); }
float Time::timeScale() { return clock().timeScale; }

void Time::setTimeScale(float scale) {
    // Written as a negated test so that NaN, which fails every comparison, is refused too; the
    // previous scale stays in force.
    if (!(scale >= 0.f) || std::isinf(scale)) {
        detail::logError("Time scale must be a finite value of zero or more, got " + std::to_string(scale));
        return;
    }
    clock().timeScale = scale;
}

float Time::fixedDeltaTime() { return static_cast<float>(kFixedStep); }
float Time::fixedTime() { return static_cast<float>(clock().fixedTime); }
int Time::frameCount() { return clock().frameCount; }
double Time::realtimeSinceStartup() { return clock().realtime; }
bool Time::inFixedStep() { return clock().inFixedStep; }
double Time::timeAsDouble() {
    const ClockState& c = clock();
    return c.inFixedStep ? c.fixedTime : c.time;
}
double Time::unscaledTimeAsDouble() { return clock().unscaledTime; }

namespace detail {

void Clock::reset() { clock() = ClockState{}; }

void Clock::beginFrame(float unscaledDt) {
    ClockState& c = clock();
    if (!(unscaledDt >= 0.f) || std::isinf(unscaledDt)) {
        logError("Frame time must be a finite value of zero or more, got " + std::to_string(unscaledDt) +
                 "; using 0");
        // A bad length becomes an empty frame that still counts in frameCount.
        unscaledDt = 0.f;
    }
    c.realtime += unscaledDt;
    // With nothing pending, a 0.5 s frame at scale 1 adds 0.5 to realtime but 1/3 to the game
    // clocks: 16 fixed steps, with about 0.013 s left over.
    const float capped = unscaledDt < kMaxFrame ? unscaledDt : kMaxFrame;
    const double scaled = static_cast<double>(capped) * c.timeScale;
    c.unscaledDeltaTime = capped;
    c.deltaTime = static_cast<float>(scaled);
    c.unscaledTime += capped;
    c.time += scaled;
    c.pendingFixed += scaled;
    ++c.frameCount;
}

void Clock::setInFixedStep(bool on) { clock().inFixedStep = on; }
void Clock::advanceFixedTime() { clock().fixedTime += kFixedStep; }
double Clock::pendingFixedTime() { return clock().pendingFixed; }
// Subtracts instead of clearing, so the remainder carries into later frames. With the slack it can
// dip just below zero.
void Clock::consumeFixedStep() { clock().pendingFixed -= kFixedStep; }
bool Clock::fixedStepDue() { return clock().pendingFixed >= kFixedStep - kFixedSlack; }

}  // namespace detail
}  // namespace cf
