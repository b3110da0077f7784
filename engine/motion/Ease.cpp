/*
 * Turns tween progress into an eased value and translates between curve values, names and numbers.
 * ease() clamps the progress and answers both ends itself, so curveValue() sees just what lies
 * between; that picks a tweeny curve run from 0 to 1, or one of the two curves written out here.
 * The lookups share one table whose positions are the enumerator values, so the table and EaseType
 * must keep the same order.
 */
#include "engine/motion/Ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <tweeny/easing.h>

namespace cf {
namespace {

// Entry i names enumerator i: "linear" sits at 21 as EaseType::linear does. A name too many fails
// to compile, but one too few leaves an empty entry at the end, and a swapped pair silently gives
// content the wrong curve.
constexpr std::array<std::string_view, easeTypeCount> names = {
    "easeInQuad", "easeOutQuad", "easeInOutQuad",
    "easeInCubic", "easeOutCubic", "easeInOutCubic",
    "easeInQuart", "easeOutQuart", "easeInOutQuart",
    "easeInQuint", "easeOutQuint", "easeInOutQuint",
    "easeInSine", "easeOutSine", "easeInOutSine",
    "easeInExpo", "easeOutExpo", "easeInOutExpo",
    "easeInCirc", "easeOutCirc", "easeInOutCirc",
    "linear", "spring",
    "easeInBounce", "easeOutBounce", "easeInOutBounce",
    "easeInBack", "easeOutBack", "easeInOutBack",
    "easeInElastic", "easeOutElastic", "easeInOutElastic",
    "punch",
};

// A template because each tweeny curve is a type of its own, with no common base to pass.
template <class Curve>
float run(const Curve& curve, float t) {
    return curve.run(t, 0.f, 1.f);
}

// A damped overshoot that settles on the target: the amplitude falls off as (1-t)^2.2 while the
// oscillation speeds up towards the end.
float springCurve(float t) {
    constexpr float pi = 3.14159265f;
    // At t = 0.5 the amplitude is 0.5^2.2 = 0.218 and the angle 0.5625 pi, whose cosine is -0.195,
    // so the value is about 1.04: already past the target. t must not exceed 1, as pow of a
    // negative base with this exponent is NaN.
    return 1.f - std::pow(1.f - t, 2.2f) * std::cos(t * pi * (0.5f + 2.5f * t * t));
}

// A shake: out towards the target and back, a few decaying swings, ending where it began.
float punchCurve(float t) {
    constexpr float pi = 3.14159265f;
    // Two full sine periods under a falling envelope: about 1.23 at t = 1/8, then about -0.63 at t
    // = 3/8.
    return std::sin(t * pi * 4.f) * (1.f - t) * (1.f - t) * 1.6f;
}

float curveValue(EaseType type, float t) {
    using namespace tweeny;
    // There is no default, so a compiler that checks enum switches can point out a forgotten
    // curve. A value outside the enumeration drops to the return below and eases linearly.
    switch (type) {
    case EaseType::easeInQuad: return run(easing::quadraticIn, t);
    case EaseType::easeOutQuad: return run(easing::quadraticOut, t);
    case EaseType::easeInOutQuad: return run(easing::quadraticInOut, t);
    case EaseType::easeInCubic: return run(easing::cubicIn, t);
    case EaseType::easeOutCubic: return run(easing::cubicOut, t);
    case EaseType::easeInOutCubic: return run(easing::cubicInOut, t);
    case EaseType::easeInQuart: return run(easing::quarticIn, t);
    case EaseType::easeOutQuart: return run(easing::quarticOut, t);
    case EaseType::easeInOutQuart: return run(easing::quarticInOut, t);
    case EaseType::easeInQuint: return run(easing::quinticIn, t);
    case EaseType::easeOutQuint: return run(easing::quinticOut, t);
    case EaseType::easeInOutQuint: return run(easing::quinticInOut, t);
    case EaseType::easeInSine: return run(easing::sinusoidalIn, t);
    case EaseType::easeOutSine: return run(easing::sinusoidalOut, t);
    case EaseType::easeInOutSine: return run(easing::sinusoidalInOut, t);
    case EaseType::easeInExpo: return run(easing::exponentialIn, t);
    case EaseType::easeOutExpo: return run(easing::exponentialOut, t);
    case EaseType::easeInOutExpo: return run(easing::exponentialInOut, t);
    case EaseType::easeInCirc: return run(easing::circularIn, t);
    case EaseType::easeOutCirc: return run(easing::circularOut, t);
    case EaseType::easeInOutCirc: return run(easing::circularInOut, t);
    case EaseType::linear: return run(easing::linear, t);
    case EaseType::spring: return springCurve(t);
    case EaseType::easeInBounce: return run(easing::bounceIn, t);
    case EaseType::easeOutBounce: return run(easing::bounceOut, t);
    case EaseType::easeInOutBounce: return run(easing::bounceInOut, t);
    case EaseType::easeInBack: return run(easing::backIn, t);
    case EaseType::easeOutBack: return run(easing::backOut, t);
    case EaseType::easeInOutBack: return run(easing::backInOut, t);
    case EaseType::easeInElastic: return run(easing::elasticIn, t);
    case EaseType::easeOutElastic: return run(easing::elasticOut, t);
    case EaseType::easeInOutElastic: return run(easing::elasticInOut, t);
    case EaseType::punch: return punchCurve(t);
    }
    return t;
}

} // namespace

float ease(EaseType type, float t) {
    // Clamping comes first because the curves below rely on it: t = 1.2 would otherwise reach
    // springCurve as pow(-0.2, 2.2).
    t = std::clamp(t, 0.f, 1.f);
    // The exponential curves only come within 2^-10 of their ends; pin both ends so a finished
    // tween sits exactly on its target.
    const float rest = type == EaseType::punch ? 0.f : 1.f;
    if (t <= 0.f) return 0.f;
    if (t >= 1.f) return rest;
    return curveValue(type, t);
}

std::string_view easeTypeName(EaseType type) {
    // A negative value turns into a huge unsigned one, so the one upper bound check covers both
    // sides.
    const auto i = static_cast<std::size_t>(type);
    return i < names.size() ? names[i] : std::string_view{};
}

std::optional<EaseType> easeTypeFromName(std::string_view name) {
    // The match is exact, case included; the position found is the enumerator's value.
    const auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return std::nullopt;
    return static_cast<EaseType>(it - names.begin());
}

std::optional<EaseType> easeTypeFromIndex(int index) {
    // Accepts 0 to 32; -1 and 33 both give nullopt.
    if (index < 0 || index >= easeTypeCount) return std::nullopt;
    return static_cast<EaseType>(index);
}

} // namespace cf
