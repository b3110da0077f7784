#pragma once
// The bike levels' player: it rides the player's bike at the nearest rider still up, aiming
// where the rider will be when it gets there, and rams him. After each hit (his health bar
// drops) it falls back for a moment, since a hit only counts once the rider's second of
// immunity is over and the bikes have come apart, then rams him again until he is down.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "app/autopilot/ModeBot.h"

namespace cf::autopilot {

std::unique_ptr<ModeBot> makeBikeBot();

namespace bikes {

// A rider as the player sees him from above: where he is (x, z) and how he moves (units per
// game second).
struct Rider {
    glm::vec2 position{0.f};
    glm::vec2 velocity{0.f};
};

// The speed the bike is planned to ride at when it goes slower now (it gets up to it soon).
inline constexpr float kPlanningSpeed = 14.f;

// Game seconds until a bike leaving `from` at `speed` (at least kPlanningSpeed) can meet the
// rider, if he keeps his course; a very large number when it never can.
float meetTime(glm::vec2 from, float speed, const Rider& rider);

// Where to head for to meet a rider: where he will be at the meeting, led by no more than a
// couple of seconds, since the riders go round loops and not along straight lines.
glm::vec2 intercept(glm::vec2 from, float speed, const Rider& rider);

// The rider to go for: the one the bike can meet soonest. -1 for none.
int nearest(glm::vec2 from, float speed, const std::vector<Rider>& riders);

struct Controls {
    float steer = 0.f;     // "Horizontal"
    float throttle = 0.f;  // "Vertical"
};

// Riding at `aim` from a bike at `pos` heading `forward`: full throttle when lined up, easing
// off for a tight turn so the bike comes round instead of running wide.
Controls rideAt(glm::vec2 pos, glm::vec2 forward, float speed, glm::vec2 aim);

}  // namespace bikes
}  // namespace cf::autopilot
