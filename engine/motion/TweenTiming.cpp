/*
 * Turns a tween's own elapsed time into a phase (started, finished, fraction) and maps loop types
 * to and from names and numbers. It keeps no state, so the same time gives the same phase.
 */
#include "engine/motion/TweenTiming.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace cf {
namespace {
// In the order of LoopType, since the enum value is the index.
constexpr std::array<std::string_view, 3> loopNames = {"none", "loop", "pingPong"};
}

std::string_view loopTypeName(LoopType type) { return loopNames[static_cast<std::size_t>(type)]; }

std::optional<LoopType> loopTypeFromName(std::string_view name) {
    for (std::size_t i = 0; i < loopNames.size(); ++i)
        if (loopNames[i] == name) return static_cast<LoopType>(i);
    return std::nullopt;
}

std::optional<LoopType> loopTypeFromIndex(int index) {
    if (index < 0 || index >= static_cast<int>(loopNames.size())) return std::nullopt;
    return static_cast<LoopType>(index);
}

TweenPhase tweenPhase(const TweenTiming& timing, float elapsed) {
    TweenPhase phase;
    const float run = elapsed - std::max(timing.delay, 0.f);
    if (run < 0.f) return phase;
    phase.started = true;
    if (timing.time <= 0.f) {
        phase.finished = true;
        phase.fraction = 1.f;
        return phase;
    }
    // With delay 1, time 2 and elapsed 4.5, run is 3.5 and legs 1.75: loop gives 0.75, while
    // pingPong is on its odd leg 1, going back, and gives 0.25.
    const float legs = run / timing.time;
    switch (timing.loop) {
    case LoopType::none:
        phase.finished = legs >= 1.f;
        phase.fraction = phase.finished ? 1.f : legs;
        break;
    case LoopType::loop:
        phase.fraction = legs - std::floor(legs);
        break;
    case LoopType::pingPong: {
        const float leg = std::floor(legs);
        const float within = legs - leg;
        const bool back = std::fmod(leg, 2.f) != 0.f;
        phase.fraction = back ? 1.f - within : within;
        break;
    }
    }
    return phase;
}

} // namespace cf
