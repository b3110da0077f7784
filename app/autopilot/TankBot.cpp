#include "app/autopilot/TankBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <deque>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace cf::autopilot {
namespace tank {

namespace {
constexpr float kLaneHalfWidth = 0.5f;   // tank half width plus a vehicle's
constexpr float kLookAhead = 3.0f;       // game seconds worth of road
constexpr float kPassed = -1.6f;         // further behind than this no longer matters
constexpr float kSwitchMargin = 15.f;    // what a better lane must gain to turn for it
constexpr float kMissileTime = 1.6f;     // fire at a big vehicle this close in time...
constexpr float kMissileMinAhead = 2.f;  // ...but not one already upon the tank

bool startsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

float timeTo(const Seen& s) {
    if (s.ahead <= 0.f) return 0.f;
    return s.closing > 0.5f ? s.ahead / s.closing : 99.f;
}

float weight(float t) { return 1.f / (t + 0.2f); }

float worth(const Seen& s, const View& v) {
    switch (s.kind) {
        case Kind::bigVehicle: return 1000.f;
        case Kind::car: return v.carsHurt ? 60.f : -3.f;  // a rammed car pays when it does not hurt
        case Kind::ammunition: return -40.f;
        case Kind::health: return v.hurt ? -60.f : -2.f;
        case Kind::nitro: return -25.f;
        case Kind::other: return 0.f;
    }
    return 0.f;
}

bool inLane(const Seen& s, float laneX) { return std::abs(s.x - laneX) < kLaneHalfWidth; }

int laneOf(float x) {
    int best = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(kLanes[i] - x) < std::abs(kLanes[best] - x)) best = i;
    return best;
}

// Trouble in a lane for what comes within `horizon` seconds.
float laneCost(const View& v, float laneX, float horizon, bool bigOnly) {
    float cost = 0.f;
    for (const Seen& s : v.seen) {
        if (s.ahead < kPassed || !inLane(s, laneX)) continue;
        if (bigOnly && s.kind != Kind::bigVehicle) continue;
        const float t = timeTo(s);
        if (t > horizon) continue;
        cost += worth(s, v) * weight(t);
    }
    return cost;
}

float totalCost(const View& v, float laneX) {
    const float travel = std::abs(laneX - v.tankX) / std::max(v.steerSpeed, 0.1f);
    float cost = laneCost(v, laneX, kLookAhead, false) + 5.f * std::abs(laneX - v.tankX);
    // Lanes crossed on the way must be clear while the tank is in them.
    for (float other : kLanes) {
        const bool between = (other - v.tankX) * (other - laneX) < 0.f || std::abs(other - v.tankX) < 0.2f;
        if (other != laneX && between) cost += laneCost(v, other, travel + 0.25f, true);
    }
    return cost;
}
}  // namespace

Kind kindOf(const std::string& name) {
    if (startsWith(name, "Car")) return Kind::car;
    if (startsWith(name, "Bus") || startsWith(name, "OilTanker")) return Kind::bigVehicle;
    if (startsWith(name, "Ammo")) return Kind::ammunition;
    if (startsWith(name, "Medic")) return Kind::health;
    if (startsWith(name, "Nitro")) return Kind::nitro;
    return Kind::other;
}

Plan plan(const View& view, float currentTarget) {
    float best = currentTarget;
    float bestCost = totalCost(view, currentTarget);
    for (float lane : kLanes) {
        const float c = totalCost(view, lane);
        if (c + kSwitchMargin < bestCost) {
            best = lane;
            bestCost = c;
        }
    }
    Plan p;
    p.targetX = best;
    // A big vehicle coming down the tank's own lane is worth a missile (it pays), whether or not
    // the tank could still turn away from it.
    const bool inALane = std::abs(view.tankX - kLanes[laneOf(view.tankX)]) < 0.15f;
    bool bigSoon = false;
    for (const Seen& s : view.seen) {
        if (s.kind != Kind::bigVehicle || s.ahead < kPassed) continue;
        const float t = timeTo(s);
        if (t < 2.5f) bigSoon = true;
        if (view.canFire && inALane && inLane(s, view.tankX) && s.ahead > kMissileMinAhead && t < kMissileTime)
            p.fire = true;
    }
    p.nitro = view.nitroReady && !bigSoon;
    return p;
}

}  // namespace tank

namespace {

using tank::Kind;

const Image* imageUnder(const GameObject* go) {
    if (go == nullptr) return nullptr;
    if (const Image* own = go->getComponent<Image>()) return own;
    return go->getComponentInChildren<Image>(true);
}

class TankBot final : public ModeBot {
public:
    void begin(Frame& frame) override {
        (void)frame;
        target_ = tank::kLanes[1];
        closing_.clear();
        lastAhead_.clear();
        seenBefore_.clear();
    }

    void play(Frame& frame) override {
        readDistance();
        GameObject* tankObj = GameObject::find("Tank");
        GameObject* traffic = GameObject::find("Traffic");
        if (tankObj == nullptr || traffic == nullptr) {
            // Wrecked (or not on the road yet): hands off until it is back.
            steer(frame, 0);
            return;
        }
        tank::View view = look(*tankObj, *traffic);
        // A driver acts on what the eyes took in a moment ago.
        seenBefore_.push_back(view.seen);
        while (static_cast<int>(seenBefore_.size()) > kReactionFrames + 1) seenBefore_.pop_front();
        view.seen = seenBefore_.front();
        const tank::Plan p = tank::plan(view, target_);
        target_ = p.targetX;
        const float dx = p.targetX - view.tankX;
        steer(frame, dx > 0.06f ? 1 : (dx < -0.06f ? -1 : 0));
        // A press shows on screen a frame later: wait for it before pressing again.
        if (cooldown_ > 0) --cooldown_;
        if (p.fire && cooldown_ == 0) {
            frame.hands.input().holdButton("Fire1", 1.f / 60.f);
            ++shots_;
            cooldown_ = kPressCooldown;
        }
        if (p.nitro && cooldown_ == 0) {
            frame.hands.input().holdButton("Fire2", 1.f / 60.f);
            ++boosts_;
            cooldown_ = kPressCooldown;
        }
        missiles_ = missilesShown();
    }

    std::string progress() const override {
        char line[96];
        std::snprintf(line, sizeof line, "distance %d m  lane %d/3  missiles %d", distance_, laneNumber(), missiles_);
        return line;
    }

    std::string summary() const override {
        return "distance " + std::to_string(distance_) + " m  shots " + std::to_string(shots_) + "  nitro " +
               std::to_string(boosts_);
    }

    bool endsInFailure() const override { return true; }

    void end(Frame& frame) override {
        steer(frame, 0);
        frame.hands.input().releaseAll();
    }

private:
    tank::View look(const GameObject& tankObj, const GameObject& traffic) {
        tank::View view;
        const Transform& t = tankObj.transform();
        const glm::vec3 at = t.position(), fwd = t.forward();
        view.tankX = t.localPosition().x;
        const float dt = Time::deltaTime();
        for (const Transform* c : traffic.transform().children()) {
            const GameObject& go = c->gameObject();
            if (!go.activeInHierarchy()) continue;
            tank::Seen s;
            s.kind = tank::kindOf(go.name());
            const glm::vec3 rel = c->position() - at;
            s.ahead = glm::dot(rel, fwd);
            s.x = view.tankX + glm::dot(rel, t.right());
            s.closing = closingOf(go.name(), s.ahead, dt);
            if (s.ahead > kSight) continue;  // too far up the road to make out
            view.seen.push_back(s);
        }
        const GameObject* healthBar = GameObject::find("HealthBar");
        view.carsHurt = healthBar != nullptr;
        const Image* fill = healthBar ? imageUnder(GameObject::find("HealthFill")) : nullptr;
        view.hurt = fill != nullptr && fill->fillAmount() < 0.999f;
        const Image* reload = imageUnder(GameObject::find("FireButton"));
        // The gauge looks full once the reload is done (its last step lands a hair short of 1).
        view.canFire = reload != nullptr && reload->fillAmount() >= 0.99f && missilesShown() > 0;
        view.nitroReady = GameObject::find("NitroButton") != nullptr;
        return view;
    }

    // Per object, from how its distance changed since the last frame; a jump ahead (the object
    // was sent back up the road) keeps the previous estimate.
    float closingOf(const std::string& name, float ahead, float dt) {
        float& estimate = closing_[name];
        auto last = lastAhead_.find(name);
        if (last != lastAhead_.end() && dt > 1e-5f) {
            const float v = (last->second - ahead) / dt;
            if (v > 0.f && v < 1000.f) estimate = estimate <= 0.f ? v : 0.7f * estimate + 0.3f * v;
        }
        lastAhead_[name] = ahead;
        return estimate;
    }

    int missilesShown() const {
        const GameObject* count = GameObject::find("FireCount");
        const Text* text = count ? count->getComponent<Text>() : nullptr;
        if (text == nullptr) return 0;
        try {
            return std::stoi(text->text);
        } catch (const std::exception&) {
            return 0;
        }
    }

    void readDistance() {
        const GameObject* go = GameObject::find("DistanceText");
        const Text* text = go ? go->getComponent<Text>() : nullptr;
        if (text == nullptr) return;
        try {
            distance_ = std::stoi(text->text);
        } catch (const std::exception&) {
        }
    }

    void steer(Frame& frame, int direction) {
        if (direction == steering_) return;
        ScriptInputSource& in = frame.hands.input();
        if (steering_ > 0) in.releaseButton("right");
        if (steering_ < 0) in.releaseButton("left");
        if (direction > 0) in.pressButton("right");
        if (direction < 0) in.pressButton("left");
        steering_ = direction;
    }

    int laneNumber() const {
        int best = 0;
        for (int i = 1; i < 3; ++i)
            if (std::abs(tank::kLanes[i] - target_) < std::abs(tank::kLanes[best] - target_)) best = i;
        return best + 1;
    }

    static constexpr int kPressCooldown = 6;  // frames
    static constexpr int kReactionFrames = 15;  // a quarter of a second at 60 frames a second
    static constexpr float kSight = 45.f;       // how far ahead a vehicle or a crate can be told apart

    float target_ = 0.f;
    int steering_ = 0;
    int cooldown_ = 0;
    int distance_ = 0;
    int missiles_ = 0;
    int shots_ = 0;
    int boosts_ = 0;
    std::map<std::string, float> closing_;
    std::map<std::string, float> lastAhead_;
    std::deque<std::vector<tank::Seen>> seenBefore_;
};

}  // namespace

std::unique_ptr<ModeBot> makeTankBot() { return std::make_unique<TankBot>(); }

}  // namespace cf::autopilot
