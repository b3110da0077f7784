#pragma once

#include <optional>
#include <string_view>

namespace cf {

enum class LoopType { none, loop, pingPong };

std::string_view loopTypeName(LoopType type);
std::optional<LoopType> loopTypeFromName(std::string_view name);
std::optional<LoopType> loopTypeFromIndex(int index);

struct TweenTiming {
    float time = 1.f;    // seconds for one leg start -> target
    float delay = 0.f;   // seconds before the first leg; loops do not wait again
    LoopType loop = LoopType::none;
};

struct TweenPhase {
    bool started = false;    // the delay is over
    bool finished = false;   // a tween without loop has reached its target
    float fraction = 0.f;    // 0 = at the start value, 1 = at the target, before easing
};

// Where a tween stands after `elapsed` seconds of its own (unpaused, game) time.
// A zero or negative time finishes at once after the delay: a loop of length zero would never
// leave the frame that reached it.
TweenPhase tweenPhase(const TweenTiming& timing, float elapsed);

} // namespace cf
