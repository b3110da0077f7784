#pragma once
// Driving skills shared by the mode bots: the road network as a driver reads it off the map,
// the shortest way over it, and a driver that steers a car there with the virtual axes
// ("Horizontal" steers, "Vertical" is throttle, brake and reverse), slowing for corners and
// backing off walls it got stuck against.
//
//   RoadGraph roads = RoadGraph::fromScene();        // the city's roads (game/play/roadGraph.h)
//   Driver driver(roads);
//   each frame: driver.driveTo(hands, car, marker);   // or driver.stop(hands)
//   driver.distanceLeft() is the way still to go along the roads, in metres.
#include <optional>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/play/roadGraph.h"

namespace cf {
class GameObject;
}

namespace cf::autopilot {

class Hands;

using cf::RoadBox;
using cf::RoadGraph;

class Driver {
public:
    // Cruising speed and the speed to take a right-angle corner at, in m/s.
    static constexpr float cruise = 16.f;
    static constexpr float cornerSpeed = 6.f;
    // How hard the driver plans to brake, m/s^2.
    static constexpr float braking = 5.f;

    explicit Driver(const RoadGraph& roads) : roads_(roads) {}

    // One frame of driving `car` (a vehicle under the player's control) to `target`, stopping
    // on it. `now` is game time in seconds.
    void driveTo(Hands& hands, const GameObject& car, glm::vec3 target, double now);
    // Brakes to a stand and lets go of the axes once stopped.
    void stop(Hands& hands, const GameObject* car);
    // Lets go of the axes at once.
    void release(Hands& hands);

    float distanceLeft() const { return left_; }
    // Straight-line distance from the car to the target on the last frame.
    float directDistance() const { return direct_; }

    // The steering input that turns a car heading `forward` towards `toTarget` (both x, z).
    static float steerToward(glm::vec2 forward, glm::vec2 toTarget);
    // The speed to drive at `distance` metres before a point to be passed at `speedThere`.
    static float approachSpeed(float distance, float speedThere);

private:
    void plan(glm::vec2 from, glm::vec2 to, double now);

    const RoadGraph& roads_;
    std::vector<glm::vec2> path_;
    std::size_t next_ = 0;  // the path point driven to
    std::optional<glm::vec2> plannedFor_;
    double plannedAt_ = -1e9;
    float left_ = 0.f, direct_ = 0.f;
    // Un-sticking: time since the car last moved while driven, and a reverse manoeuvre.
    double stalledSince_ = -1.0;
    double reverseUntil_ = -1.0;
    float reverseSteer_ = 0.f;
    // After backing off, pass what blocked the way on one side (the other side the next time).
    double dodgeUntil_ = -1.0;
    float dodgeSide_ = -1.f;
};

}  // namespace cf::autopilot
