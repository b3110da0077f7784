#pragma once

#include <optional>
#include <string_view>

namespace cf {

// Ease curves by the names (and the enumeration order) that tween content uses, so a scene may
// give either "easeOutQuad" or its number.
enum class EaseType {
    easeInQuad, easeOutQuad, easeInOutQuad,
    easeInCubic, easeOutCubic, easeInOutCubic,
    easeInQuart, easeOutQuart, easeInOutQuart,
    easeInQuint, easeOutQuint, easeInOutQuint,
    easeInSine, easeOutSine, easeInOutSine,
    easeInExpo, easeOutExpo, easeInOutExpo,
    easeInCirc, easeOutCirc, easeInOutCirc,
    linear, spring,
    easeInBounce, easeOutBounce, easeInOutBounce,
    easeInBack, easeOutBack, easeInOutBack,
    easeInElastic, easeOutElastic, easeInOutElastic,
    punch,
};

inline constexpr int easeTypeCount = static_cast<int>(EaseType::punch) + 1;

// Progress 0..1 along the curve. Every curve is exactly 0 at t = 0 and exactly 1 at t = 1, except
// punch, which shakes out and comes back to 0. Back, elastic and spring overshoot in between.
// t outside 0..1 is clamped.
float ease(EaseType type, float t);

std::string_view easeTypeName(EaseType type);
std::optional<EaseType> easeTypeFromName(std::string_view name);
std::optional<EaseType> easeTypeFromIndex(int index);

} // namespace cf
