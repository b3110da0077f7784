#pragma once
// The fire missions' player: walks to the on-foot marker, drives to the vehicle marker over
// the roads, waits out the cutscenes, and at the burning building works the two extinguishers
// (spraying with one while pumping the other back up) until the fire bar is down.
#include <memory>

#include "app/autopilot/ModeBot.h"

namespace cf::autopilot {

std::unique_ptr<ModeBot> makeFireBot();
// The same player for the fire phase alone: away from the fire it lets go of everything and
// reads nothing of the city.
std::unique_ptr<ModeBot> makeFireFighter();

}  // namespace cf::autopilot
