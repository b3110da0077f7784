#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/motion/Ease.h"
#include "engine/motion/TweenTiming.h"

namespace cf {

using TweenValue = std::variant<float, double, int, bool, std::string, glm::vec3, EaseType, LoopType>;

// Named tween arguments, the way tween calls are written in game code:
//   Tween::moveTo(go, {{"x", 3.f}, {"time", 2.f}, {"easetype", "linear"}, {"looptype", "pingPong"}});
// Names match without regard to case ("isLocal" == "islocal"). The last value given for a name wins.
class TweenArgs {
public:
    TweenArgs() = default;
    TweenArgs(std::initializer_list<std::pair<std::string, TweenValue>> values);

    TweenArgs& set(std::string name, TweenValue value);
    TweenArgs& set(std::string name, const char* text) { return set(std::move(name), std::string(text)); }

    const TweenValue* find(std::string_view name) const;
    const std::vector<std::pair<std::string, TweenValue>>& values() const { return values_; }

private:
    std::vector<std::pair<std::string, TweenValue>> values_;
};

// What one tween call asks for, read from its arguments. `vectorName` is the whole-vector
// argument of the kind ("position", "rotation" or "scale"); single "x"/"y"/"z" override it, and an
// axis nobody names keeps the object's current value.
struct TweenRequest {
    std::optional<float> x, y, z;
    TweenTiming timing;
    bool isLocal = false;
    EaseType ease = EaseType::easeOutExpo;

    glm::vec3 targetFrom(glm::vec3 current) const;
};

// Bad arguments are reported in `errors` (one readable line each) and fall back to their
// defaults; the tween still runs.
TweenRequest readTweenArgs(const TweenArgs& args, std::string_view vectorName, std::vector<std::string>& errors);

} // namespace cf
