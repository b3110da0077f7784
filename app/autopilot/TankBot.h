#pragma once
// The tank run's player: it keeps to the lane with the least trouble ahead (buses and oil
// tankers are deadly, cars cost armour when the run shows a health bar, crates are worth a
// detour), fires at a big vehicle it cannot get away from, and uses nitro on an open road.
// The run only ends in failure; the summary gives the distance.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/autopilot/ModeBot.h"

namespace cf::autopilot {

std::unique_ptr<ModeBot> makeTankBot();

namespace tank {

enum class Kind { car, bigVehicle, ammunition, health, nitro, other };

// What a name on the road looks like to a driver: "Car3" a car, "Bus0" or "OilTanker1" a big
// vehicle, "Ammo0" / "Medic" / "Nitro0" the crates.
Kind kindOf(const std::string& name);

struct Seen {
    Kind kind = Kind::other;
    float x = 0.f;        // sideways position
    float ahead = 0.f;    // distance ahead of the tank's centre (negative: alongside or behind)
    float closing = 0.f;  // how fast it comes nearer, units per game second
};

struct View {
    float tankX = 0.f;
    float steerSpeed = 2.5f;  // sideways units per game second
    std::vector<Seen> seen;
    bool carsHurt = false;    // the run shows a health bar: ramming a car costs armour
    bool hurt = false;        // the health bar is not full
    bool canFire = false;     // a missile is loaded
    bool nitroReady = false;  // the nitro button is showing
};

struct Plan {
    float targetX = 0.f;
    bool fire = false;
    bool nitro = false;
};

inline constexpr float kLanes[3] = {-0.8f, 0.f, 0.8f};

// The lane to head for (its x), and whether to fire or boost now. `currentTarget` is the lane
// the bot is heading for already: another must be clearly better to change its mind.
Plan plan(const View& view, float currentTarget);

}  // namespace tank
}  // namespace cf::autopilot
