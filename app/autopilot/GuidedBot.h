#pragma once
// A player who knows nothing of the city: they follow the guide's arrow and distance on the
// screen, fight the fire from its bar and buttons, and steer with the keys, a quarter of a
// second behind what they see.
#include <memory>

#include "app/autopilot/ModeBot.h"

namespace cf::autopilot {

std::unique_ptr<ModeBot> makeGuidedBot();

}  // namespace cf::autopilot
