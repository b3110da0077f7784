#pragma once
// The checkpoint run's player: drives the car over the roads to the checkpoint that shows
// (the one beside a dustbin, or the recycling yard's), stands still while the dustbin is
// emptied, and goes on to the next. The run only ends in failure, when the clock runs out;
// the summary gives the score the screen shows.
//
// `MarkerDrive` is the part it shares with the vehicle switch bot: driving the car the player
// controls to a marker in the city, with the distance covered and the headway kept.
#include <memory>
#include <optional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "app/autopilot/Driving.h"
#include "app/autopilot/ModeBot.h"
#include "app/autopilot/Screen.h"
#include "engine/core/Ref.h"

namespace cf::autopilot {

std::unique_ptr<ModeBot> makeCheckpointBot();

class MarkerDrive {
public:
    // A marker that comes no closer for this long (game seconds) means the bot cannot get there.
    static constexpr double noHeadway = 120.0;

    // A new level: the roads are read again and every tally starts at zero.
    void begin(double now);
    // The car under the player's control among the children of "Vehicles", or null.
    GameObject* controlledCar();
    // One frame of driving `car` to `target`.
    void driveTo(Hands& hands, GameObject& car, glm::vec3 target, double now);
    // Brakes the last driven car to a stand.
    void stop(Hands& hands);

    float distance() const { return distance_; }
    float driven() const { return driven_; }
    // Why the car cannot get to the marker, or empty.
    std::string stuck(double now) const;
    // A new marker (or none) starts the headway count afresh.
    void forgetMarker() { markerSeen_.reset(); }

private:
    RoadGraph roads_;
    std::unique_ptr<Driver> driver_;
    Widget vehicles_{"Vehicles"};
    Ref<GameObject> lastCar_;
    glm::vec3 lastPos_{0.f};
    float driven_ = 0.f;
    float distance_ = 0.f;
    std::optional<glm::vec2> markerSeen_;
    float best_ = 1e9f;
    double bestAt_ = 0.0;
};

// "212 m"
std::string metres(float m);

}  // namespace cf::autopilot
