#include "app/autopilot/BikeBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include <glm/geometric.hpp>

#include "app/autopilot/Driving.h"
#include "app/autopilot/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/ui/Image.h"
#include "engine/vehicle/VehicleController.h"

namespace cf::autopilot {
namespace bikes {

namespace {
constexpr float kPi = 3.14159265f;
// The riders go round loops: looking further ahead than this along a straight line misleads.
constexpr float kLongestLead = 2.0f;  // game seconds
constexpr float kTopSpeed = 19.f;    // m/s: the bike's top, nearly

float headingError(glm::vec2 forward, glm::vec2 to) {
    const float a = std::atan2(forward.x, forward.y), b = std::atan2(to.x, to.y);
    float d = (b - a) * 180.f / kPi;
    while (d > 180.f) d -= 360.f;
    while (d < -180.f) d += 360.f;
    return d;
}
}  // namespace

float meetTime(glm::vec2 from, float speed, const Rider& rider) {
    constexpr float kNever = 1e9f;
    const float s = std::max(speed, kPlanningSpeed);
    // |d + v t| = s t:  (v.v - s^2) t^2 + 2 (d.v) t + d.d = 0, the smallest t >= 0.
    const glm::vec2 d = rider.position - from, v = rider.velocity;
    const float a = glm::dot(v, v) - s * s, b = 2.f * glm::dot(d, v), c = glm::dot(d, d);
    if (std::abs(a) < 1e-4f) return b < 0.f ? -c / b : kNever;
    const float disc = b * b - 4.f * a * c;
    if (disc < 0.f) return kNever;
    const float root = std::sqrt(disc);
    float best = kNever;
    for (float t : {(-b - root) / (2.f * a), (-b + root) / (2.f * a)})
        if (t >= 0.f && t < best) best = t;
    return best;
}

glm::vec2 intercept(glm::vec2 from, float speed, const Rider& rider) {
    return rider.position + rider.velocity * std::min(meetTime(from, speed, rider), kLongestLead);
}

int nearest(glm::vec2 from, float speed, const std::vector<Rider>& riders) {
    int best = -1;
    float soonest = 0.f;
    for (std::size_t i = 0; i < riders.size(); ++i) {
        const float t = meetTime(from, speed, riders[i]);
        if (best < 0 || t < soonest) {
            best = static_cast<int>(i);
            soonest = t;
        }
    }
    return best;
}

Controls rideAt(glm::vec2 pos, glm::vec2 forward, float speed, glm::vec2 aim) {
    Controls c;
    const glm::vec2 to = aim - pos;
    c.steer = Driver::steerToward(forward, to);
    const float error = std::abs(headingError(forward, to));
    // A bike at speed turns wide: slow right down for a target behind or well to the side.
    float allowed = kTopSpeed;
    if (error > 100.f) allowed = 6.f;
    else if (error > 50.f) allowed = 10.f;
    if (speed < allowed - 0.5f) c.throttle = 1.f;
    else if (speed > allowed + 2.f) c.throttle = -0.6f;  // pulling back brakes
    else c.throttle = 0.3f;
    return c;
}

}  // namespace bikes

namespace {

using bikes::Rider;

constexpr int kRiders = 2;
// Close in at a little over the rider's own speed, so the bikes meet instead of crash.
constexpr float kRamMargin = 6.f;  // m/s over the rider's speed
constexpr float kRamRange = 18.f;  // metres from the rider where the bike holds to that
// After a hit the rider is immune for a second, and only a fresh contact counts: drop back.
constexpr double kFallBack = 1.1;
// Stalled (against the fence or a rider) this long with the throttle open: back off.
constexpr double kStallTime = 1.5;
constexpr double kReverseTime = 1.2;
// No hit on a rider for this long (game seconds) means the bot cannot catch him.
constexpr double kNoHitLimit = 180.0;

float speedOf(const GameObject& bike) {
    if (const VehicleController* v = bike.getComponent<VehicleController>()) return v->speed() / 3.6f;
    return 0.f;
}

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

std::string fixed0(double v) { return std::to_string(static_cast<long>(std::lround(v))); }

// A rider's health bar fill, from the picture on the screen; null when it is not showing.
const Image* barOf(const GameObject& rider) {
    for (const Image* image : rider.getComponentsInChildren<Image>(false))
        if (image->gameObject().name().starts_with("HealthFill")) return image;
    return nullptr;
}

class BikeBot final : public ModeBot {
public:
    void begin(Frame& frame) override {
        bikes_.forget();
        player_.forget();
        counter_.forget();
        for (Seen& s : seen_) s = Seen{};
        now_ = frame.levelTime;
        lastHitAt_ = now_;
        fallBackUntil_ = stalledSince_ = reverseUntil_ = -1.0;
        reverseSteer_ = 1.f;
        target_ = -1;
        hits_ = 0;
        ridden_ = 0.f;
        distance_ = 0.f;
        lastPos_.reset();
        doing_ = "looking for the riders";
    }

    void play(Frame& frame) override {
        now_ = frame.levelTime;
        GameObject* bike = player_.get();
        if (bike == nullptr || !bike->activeInHierarchy()) {
            letGo(frame.hands);
            doing_ = "no bike to ride";
            return;
        }
        const glm::vec2 pos = flat(bike->transform().position());
        glm::vec2 fwd = flat(bike->transform().forward());
        if (glm::length(fwd) > 1e-4f) fwd = glm::normalize(fwd);
        const float v = speedOf(*bike);
        if (lastPos_) ridden_ += glm::length(pos - *lastPos_);
        lastPos_ = pos;

        std::vector<Rider> riders;
        std::vector<int> index;
        look(riders, index);
        if (riders.empty()) {
            letGo(frame.hands);
            doing_ = "no rider up";
            target_ = -1;
            return;
        }
        const int pick = bikes::nearest(pos, v, riders);
        target_ = index[static_cast<std::size_t>(pick)];
        const Rider& rider = riders[static_cast<std::size_t>(pick)];
        distance_ = glm::length(rider.position - pos);
        const glm::vec2 aim = bikes::intercept(pos, v, rider);
        bikes::Controls c = bikes::rideAt(pos, fwd, v, aim);
        doing_ = "chasing";

        // Near the rider, close in only a little faster than he goes.
        const float riderSpeed = glm::length(rider.velocity);
        if (distance_ < kRamRange && c.throttle > 0.f && v > riderSpeed + kRamMargin) c.throttle = 0.f;

        if (now_ < fallBackUntil_) {
            // Just hit him: let him pull away so the next ram is a fresh one.
            c.steer = 0.f;
            c.throttle = v > 1.f ? -1.f : 0.f;
            doing_ = "falling back";
        }
        if (now_ < reverseUntil_) {
            c.throttle = -1.f;
            c.steer = reverseSteer_;
            doing_ = "backing off";
        } else if (c.throttle > 0.5f && std::abs(v) < 0.8f) {
            if (stalledSince_ < 0.0) stalledSince_ = now_;
            else if (now_ - stalledSince_ > kStallTime) {
                // Backing up with the wheels turned away from the rider brings the nose round to him.
                reverseSteer_ = c.steer >= 0.f ? -1.f : 1.f;
                reverseUntil_ = now_ + kReverseTime;
                stalledSince_ = -1.0;
            }
        } else {
            stalledSince_ = -1.0;
        }
        frame.hands.input().setAxis("Horizontal", c.steer);
        frame.hands.input().setAxis("Vertical", c.throttle);
    }

    std::string progress() const override {
        std::string line = "riders down " + counterText();
        if (target_ >= 0) {
            const Seen& s = seen_[static_cast<std::size_t>(target_)];
            line += "  " + doing_ + " rider " + std::to_string(target_ + 1);
            if (s.fill >= 0.f) line += " (health " + fixed0(s.fill * 100.f) + "%)";
            line += "  " + fixed0(distance_) + " m";
        } else {
            line += "  " + doing_;
        }
        return line;
    }

    std::string summary() const override {
        return "hits " + std::to_string(hits_) + "  ridden " + fixed0(ridden_) + " m";
    }

    std::string stuck() const override {
        if (target_ >= 0 && now_ - lastHitAt_ > kNoHitLimit)
            return "no hit on a rider for " + fixed0(kNoHitLimit) + " s (riders down " + counterText() + ", " +
                   fixed0(distance_) + " m from rider " + std::to_string(target_ + 1) + ")";
        return {};
    }

    void end(Frame& frame) override { letGo(frame.hands); }

private:
    struct Seen {
        bool known = false;
        glm::vec2 position{0.f};
        glm::vec2 velocity{0.f};
        float fill = -1.f;
    };

    // The riders up: the riding bikes whose health bar still shows (a downed rider's goes).
    void look(std::vector<Rider>& riders, std::vector<int>& index) {
        GameObject* all = bikes_.get();
        if (all == nullptr) return;
        const float dt = Time::deltaTime();
        const auto& children = all->transform().children();
        for (int i = 0; i < kRiders && i < static_cast<int>(children.size()); ++i) {
            Seen& s = seen_[static_cast<std::size_t>(i)];
            const GameObject& go = children[static_cast<std::size_t>(i)]->gameObject();
            const Image* bar = go.activeInHierarchy() ? barOf(go) : nullptr;
            if (bar == nullptr) {
                if (s.known) ++hits_;  // the hit that brought him down took the bar with it
                s = Seen{};
                continue;
            }
            const glm::vec2 p = flat(go.transform().position());
            if (s.known && dt > 1e-4f) {
                const glm::vec2 step = (p - s.position) / dt;
                if (glm::length(step) < 60.f) s.velocity = 0.6f * s.velocity + 0.4f * step;
            }
            const float fill = bar->fillAmount();
            if (s.known && fill < s.fill - 1e-4f) {
                ++hits_;
                lastHitAt_ = now_;
                fallBackUntil_ = now_ + kFallBack;
            }
            s.known = true;
            s.position = p;
            s.fill = fill;
            riders.push_back(Rider{p, s.velocity});
            index.push_back(i);
        }
    }

    std::string counterText() const {
        GameObject* counter = const_cast<Widget&>(counter_).get();
        const std::string text = counter != nullptr ? textOf(*counter) : std::string();
        return text.empty() ? "?" : text;
    }

    void letGo(Hands& hands) {
        hands.input().setAxis("Horizontal", 0.f);
        hands.input().setAxis("Vertical", 0.f);
    }

    Widget bikes_{"Bikes"}, player_{"PlayerBike"}, counter_{"EnemyCount"};
    std::array<Seen, kRiders> seen_{};
    std::optional<glm::vec2> lastPos_;
    double now_ = 0.0, lastHitAt_ = 0.0;
    double fallBackUntil_ = -1.0, stalledSince_ = -1.0, reverseUntil_ = -1.0;
    float reverseSteer_ = 1.f;
    int target_ = -1;
    int hits_ = 0;
    float ridden_ = 0.f, distance_ = 0.f;
    std::string doing_;
};

}  // namespace

std::unique_ptr<ModeBot> makeBikeBot() { return std::make_unique<BikeBot>(); }

}  // namespace cf::autopilot
