#include "game/actors/showFPS.h"

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>

#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace cf {

void showFPS::update() {
    deltaTime += (Time::deltaTime() - deltaTime) * 0.1f;
    if (!fpsText) return;
    // With the game stopped (time scale 0) the smoothed time runs down to nothing and the
    // rate past any number: the last one that fits stays on screen.
    const float rate = std::ceil(1.f / deltaTime);
    if (!(rate <= kLargestShown)) return;
    // Written into the text only when the number shown changes: no string made every frame.
    char digits[24];
    const auto [end, failed] = std::to_chars(digits, digits + sizeof digits, static_cast<long long>(rate));
    const std::string_view shown(digits, static_cast<std::size_t>(end - digits));
    if (failed == std::errc{} && fpsText->text != shown) fpsText->setText(std::string(shown));
}

void showFPS::reflect(Reflector<showFPS>& r) {
    r.field("fpsText", &showFPS::fpsText).field("deltaTime", &showFPS::deltaTime);
}

}  // namespace cf
