#include "app/autopilot/GuidedBot.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <string>

#include <glm/geometric.hpp>

#include "app/autopilot/FireBot.h"
#include "app/autopilot/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptInputSource.h"
#include "engine/render/Camera.h"
#include "engine/ui/Screen.h"

namespace cf::autopilot {

namespace {

// What a person needs to see something and press a key about it.
constexpr double kReaction = 0.25;
// A marker that comes no closer for this long (game seconds) means the player is lost.
constexpr double kNoHeadway = 120.0;
constexpr float kHeadway = 5.f;
// Nothing to follow and no fire on screen for this long.
constexpr double kIdleLimit = 90.0;
constexpr float kPi = 3.14159265f;
// The arrow over the player is this close to the camera that follows them (metres).
constexpr float kNearby = 40.f;

// Driving: the speeds a careful newcomer keeps (m/s), and how hard they plan to brake.
constexpr float kCruise = 11.f;
constexpr float kBend = 6.f;
constexpr float kTurn = 4.f;
constexpr float kCreep = 2.f;
constexpr float kBraking = 3.f;
constexpr float kSteerDeadband = 5.f;  // degrees the arrow may be off before a steering key goes down
// How far ahead (seconds) a driver judges the arrow's swing.
constexpr float kAnticipate = 0.45f;
// Getting round something in the way: seconds backing off, then steering out, going on past it,
// and steering back.
constexpr double kBackOff = 3.0;
constexpr double kSteerOut = 1.2;
constexpr double kGoPast = 2.5;
constexpr double kSteerBack = 1.0;

float wrap(float degrees) {
    while (degrees > 180.f) degrees -= 360.f;
    while (degrees <= -180.f) degrees += 360.f;
    return degrees;
}

std::string metres(float m) { return std::to_string(static_cast<long>(std::lround(m))) + " m"; }

float yawOf(glm::vec3 forward) { return std::atan2(forward.x, forward.z) * 180.f / kPi; }

// The view on screen: the camera drawn last.
const Camera* screenCamera() {
    const std::vector<Camera*> cams = Camera::allCameras();
    return cams.empty() ? nullptr : cams.back();
}

std::optional<float> metresIn(const std::string& text) {
    try {
        std::size_t used = 0;
        const float m = std::stof(text, &used);
        if (used > 0 && text.find('m', used) != std::string::npos) return m;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// One look at the screen.
struct Sight {
    double at = 0.0;
    bool guide = false;    // the arrow is showing
    float turn = 0.f;      // where the arrow points, degrees right of straight into the screen
    float distance = 0.f;  // the HUD's distance to the marker
    float speed = 0.f;     // how fast the view moves along (the arrow rides with the player), m/s; < 0 backwards
    bool onFoot = false;   // the on-foot controls are showing
};

class Keys {
public:
    void set(ScriptInputSource& in, KeyCode key, bool down) {
        bool& held = held_[static_cast<std::size_t>(key)];
        if (held == down) return;
        held = down;
        if (down) in.pressKey(key);
        else in.releaseKey(key);
    }
    void drive(ScriptInputSource& in, bool up, bool down, bool left, bool right) {
        set(in, KeyCode::UpArrow, up);
        set(in, KeyCode::DownArrow, down);
        set(in, KeyCode::LeftArrow, left);
        set(in, KeyCode::RightArrow, right);
    }
    void release(ScriptInputSource& in) { drive(in, false, false, false, false); }

private:
    bool held_[keyCodeCount] = {};
};

class GuidedBot : public ModeBot {
public:
    void begin(Frame& frame) override {
        for (Widget* w : {&arrow_, &distance_, &onFoot_, &spray_[0], &spray_[1], &fireOk_}) w->forget();
        fighter_ = makeFireFighter();
        fighter_->begin(frame);
        keys_.release(frame.hands.input());
        letAxesGo(frame.hands);
        seen_.clear();
        lastArrowAt_.reset();
        driven_ = walked_ = 0.f;
        now_ = frame.levelTime;
        idleSince_ = bestAt_ = now_;
        best_ = 1e9f;
        doing_ = "waiting";
        reversingUntil_ = stalledSince_ = dodgeUntil_ = lastTurnAt_ = -1.0;
        turnRate_ = 0.f;
        turnSide_ = 1.f;
        fire_ = false;
    }

    void play(Frame& frame) override {
        now_ = frame.levelTime;
        ScriptInputSource& in = frame.hands.input();
        if (fireShowing()) {
            keys_.release(in);
            fighter_->play(frame);
            letAxesGo(frame.hands);
            fire_ = true;
            doing_ = "fire";
            idleSince_ = now_;
            return;
        }
        fire_ = false;
        seen_.push_back(look());
        // Act on what was seen a reaction time ago.
        while (seen_.size() > 1 && seen_[1].at <= now_ - kReaction) seen_.pop_front();
        if (seen_.front().at > now_ - kReaction) return;
        const Sight s = seen_.front();
        if (!s.guide) {
            keys_.release(in);
            doing_ = "waiting";
            return;
        }
        idleSince_ = now_;
        trackHeadway(s.distance);
        if (s.onFoot) walk(in, s);
        else drive(in, s);
    }

    std::string progress() const override {
        if (fire_) return fighter_ ? fighter_->progress() : "fire";
        if (doing_ == "on foot" || doing_ == "driving")
            return doing_ + "  " + std::to_string(static_cast<long>(std::lround(distanceSeen_))) + " m to marker";
        return doing_;
    }

    std::string stage() const override { return fire_ ? "fire" : doing_ == "waiting" ? std::string() : doing_; }

    std::string summary() const override {
        // The fire fighter's own tally of the way is empty: it never walked or drove.
        const std::string fight = fighter_ ? fighter_->summary() : std::string();
        const std::size_t refills = fight.find("refills");
        return "driven " + metres(driven_) + "  walked " + metres(walked_) +
               (refills == std::string::npos ? std::string() : "  " + fight.substr(refills));
    }

    std::string stuck() const override {
        if (now_ - bestAt_ > kNoHeadway)
            return fixed1(kNoHeadway) + " s without getting closer to the marker (" + doing_ + ")";
        if (now_ - idleSince_ > kIdleLimit) return "no guide and no fire controls on screen for " + fixed1(kIdleLimit) + " s";
        return {};
    }

    void end(Frame& frame) override {
        keys_.release(frame.hands.input());
        if (fighter_) fighter_->end(frame);
        letAxesGo(frame.hands);
    }

private:
    static void letAxesGo(Hands& hands) {
        hands.input().clearAxis("Horizontal");
        hands.input().clearAxis("Vertical");
    }

    static bool inPicture(const Camera& cam, glm::vec3 at) {
        const glm::vec2 screen = cf::Screen::size();
        const glm::vec3 p = cam.worldToScreenPoint(at, screen);
        // Over the player's head it may be above the top edge when the camera is pulled in close.
        return p.z > 0.f && p.z < kNearby && p.x >= 0.f && p.x <= screen.x && p.y >= 0.f;
    }

    bool fireShowing() { return spray_[0].showing() || spray_[1].showing() || fireOk_.showing(); }

    Sight look() {
        Sight s;
        s.at = now_;
        GameObject* arrow = arrow_.get();
        const Camera* cam = screenCamera();
        // The arrow must be in the view, close by: while a cutscene's camera looks at the fire
        // there is nothing to follow.
        if (!showing(arrow) || cam == nullptr || !inPicture(*cam, arrow->transform().position())) {
            lastArrowAt_.reset();
            return s;
        }
        s.guide = true;
        s.onFoot = onFoot_.showing();
        s.turn = wrap(yawOf(arrow->transform().forward()) - yawOf(cam->transform().forward()));
        if (GameObject* d = distance_.get())
            if (const auto m = metresIn(textOf(*d))) s.distance = *m;
        const glm::vec3 p = arrow->transform().position();
        if (lastArrowAt_ && now_ > lastTime_) {
            const float moved = glm::length(glm::vec2(p.x - lastArrowAt_->x, p.z - lastArrowAt_->z));
            // The world streams past toward the viewer or away from it: backwards is negative.
            const glm::vec3 look = cam->transform().forward();
            const bool back = (p.x - lastArrowAt_->x) * look.x + (p.z - lastArrowAt_->z) * look.z < 0.f;
            const float v = (back ? -moved : moved) / static_cast<float>(now_ - lastTime_);
            // A jump (a new leg, someone else to follow) is not speed.
            speed_ = moved > 5.f ? 0.f : speed_ + (v - speed_) * 0.3f;
            if (moved <= 5.f) (s.onFoot ? walked_ : driven_) += moved;
        }
        lastArrowAt_ = p;
        lastTime_ = now_;
        s.speed = speed_;
        distanceSeen_ = s.distance;
        return s;
    }

    void trackHeadway(float distance) {
        // A new marker, much farther than the last: a new leg starts the count again.
        if (distance > best_ + 30.f) best_ = 1e9f;
        if (distance < best_ - kHeadway) {
            best_ = distance;
            bestAt_ = now_;
        }
    }

    // The on-foot keys go the camera's way: up walks into the screen, left and right to the sides.
    void walk(ScriptInputSource& in, const Sight& s) {
        doing_ = "on foot";
        if (s.distance < 0.8f) {
            keys_.release(in);
            return;
        }
        const float a = s.turn;
        // The nearest of the four ways, holding on to the last one a little.
        if (std::abs(wrap(a - 90.f * static_cast<float>(walkWay_))) >= 55.f) {
            const int nearest = static_cast<int>(std::lround(a / 90.f));  // -2..2
            walkWay_ = nearest == -2 ? 2 : nearest;
        }
        keys_.drive(in, walkWay_ == 0, walkWay_ == 2, walkWay_ == -1, walkWay_ == 1);
    }

    void drive(ScriptInputSource& in, const Sight& s) {
        doing_ = "driving";
        // Backing off what blocked the way with the wheels turned, then past it on one side.
        if (now_ < reversingUntil_) {
            keys_.drive(in, false, s.speed > -6.f, dodgeSide_ > 0.f, dodgeSide_ < 0.f);
            return;
        }
        if (now_ < dodgeUntil_) {
            const double left = dodgeUntil_ - now_;
            const float side = left > kSteerBack + kGoPast ? dodgeSide_ : left > kSteerBack ? 0.f : -dodgeSide_;
            keys_.drive(in, s.speed < kTurn, false, side < 0.f, side > 0.f);
            return;
        }
        float turn = s.turn;
        // The arrow points back: turn round the way it leans, and keep to that side.
        if (std::abs(turn) > 150.f) turn = 150.f * turnSide_;
        else if (std::abs(turn) > 10.f) turnSide_ = turn > 0.f ? 1.f : -1.f;
        const float off = std::abs(turn);
        float wanted = off < 20.f ? kCruise : off < 45.f ? kBend : kTurn;
        // A marker close by off to one side: any faster and the engine circles round it for
        // good; at a creep the wheels turn further and it comes round onto it.
        if (s.distance < 12.f && off > 45.f) wanted = std::min(wanted, kCreep);
        // Close to the marker: slow down to stop inside it, and stay there.
        wanted = std::min(wanted, std::sqrt(2.f * kBraking * std::max(0.f, s.distance - 2.5f)));
        const bool stopHere = s.distance < 3.f;
        // Rolling back through the marker: Up brakes a reversing engine.
        const bool throttle = (!stopHere && s.speed < wanted - 0.5f) || (stopHere && s.speed < -1.f);
        const bool brake = s.speed > 1.f && (stopHere || s.speed > wanted + 1.5f);
        // Where the arrow will point in a moment, by how it swings: letting go of the key before
        // the arrow comes straight keeps the engine from weaving.
        if (lastTurnAt_ >= 0.0 && s.at > lastTurnAt_)
            turnRate_ += ((turn - lastTurn_) / static_cast<float>(s.at - lastTurnAt_) - turnRate_) * 0.3f;
        lastTurn_ = turn;
        lastTurnAt_ = s.at;
        const float ahead = turn + turnRate_ * kAnticipate;
        const bool steer = !stopHere && std::abs(ahead) > kSteerDeadband;
        keys_.drive(in, throttle, brake, steer && ahead < 0.f, steer && ahead > 0.f);
        // Pressing on without moving: back off a little, turning the other way.
        if (throttle && std::abs(s.speed) < 0.4f) {
            if (stalledSince_ < 0.0) stalledSince_ = now_;
            if (now_ - stalledSince_ > 2.0) {
                dodgeSide_ = -dodgeSide_;
                reversingUntil_ = now_ + kBackOff;
                dodgeUntil_ = reversingUntil_ + kSteerOut + kGoPast + kSteerBack;
                stalledSince_ = -1.0;
            }
        } else {
            stalledSince_ = -1.0;
        }
    }

    std::unique_ptr<ModeBot> fighter_;
    Widget arrow_{"Guide/GuideArrow"}, distance_{"GuideDistance"}, onFoot_{"OnFootControls"};
    Widget spray_[2] = {Widget("Spray0"), Widget("Spray1")};
    Widget fireOk_{"FireOK"};
    Keys keys_;
    std::deque<Sight> seen_;
    std::optional<glm::vec3> lastArrowAt_;
    double lastTime_ = 0.0;
    float speed_ = 0.f;
    float distanceSeen_ = 0.f;
    float driven_ = 0.f, walked_ = 0.f;

    double now_ = 0.0;
    double idleSince_ = 0.0, bestAt_ = 0.0;
    float best_ = 1e9f;
    std::string doing_;
    bool fire_ = false;
    int walkWay_ = 0;  // 0 up, 1 right, 2 down, -1 left
    double reversingUntil_ = -1.0, stalledSince_ = -1.0, dodgeUntil_ = -1.0;
    float dodgeSide_ = 1.f;
    float lastTurn_ = 0.f, turnRate_ = 0.f;
    double lastTurnAt_ = -1.0;  // the side the next way round goes, +1 right
    float turnSide_ = 1.f;
};

}  // namespace

std::unique_ptr<ModeBot> makeGuidedBot() { return std::make_unique<GuidedBot>(); }

}  // namespace cf::autopilot
