#pragma once
// The vehicle switch run's player: drives the car to the switch point over the roads, waits
// out the hand-over, and drives the truck that takes over to the final point.
#include <memory>

#include "app/autopilot/ModeBot.h"

namespace cf::autopilot {

std::unique_ptr<ModeBot> makeSwitchBot();

}  // namespace cf::autopilot
