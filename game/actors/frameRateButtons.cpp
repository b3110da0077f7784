/*
 * Picks a target frame rate from a table by button number, so 2 gives 60. A number outside 0 to 5
 * changes nothing, but the current target is logged either way.
 */
#include "game/actors/frameRateButtons.h"

#include <array>
#include <string>

#include "engine/core/Reflector.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"

namespace cf {

void frameRateButtons::function(int i) {
    static constexpr std::array<int, 6> kRates{-1, 50, 60, 70, 80, 300};
    if (i >= 0 && i < static_cast<int>(kRates.size())) Application::setTargetFrameRate(kRates[static_cast<size_t>(i)]);
    Log::info(std::to_string(Application::targetFrameRate()));
}

void frameRateButtons::reflect(Reflector<frameRateButtons>& r) { r.method("function", &frameRateButtons::function); }

}  // namespace cf
