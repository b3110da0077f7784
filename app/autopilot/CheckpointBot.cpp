#include "app/autopilot/CheckpointBot.h"

#include <cmath>
#include <cstdio>

#include <glm/geometric.hpp>

#include "app/autopilot/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/vehicle/VehicleController.h"

namespace cf::autopilot {

namespace {

// Nothing to drive to and no pick-up on screen for this long (game seconds).
constexpr double kIdleLimit = 60.0;
// Getting closer means by at least this much (metres).
constexpr float kHeadway = 5.f;
// Standing on a checkpoint this long without a pick-up: the volume did not notice the car
// (it came back on top of it). Drive off a little and come back in.
constexpr double kStandLimit = 3.0;
constexpr float kOnMarker = 3.f;
constexpr double kBackOff = 4.0;

glm::vec2 flat(glm::vec3 p) { return {p.x, p.z}; }

class CheckpointBot : public ModeBot {
public:
    void begin(Frame& frame) override {
        now_ = frame.levelTime;
        drive_.begin(now_);
        for (Widget* w : {&pickUp_, &drop_, &truck_, &score_}) w->forget();
        doing_ = "waiting";
        target_ = "dustbin";
        pickUps_ = drops_ = 0;
        wasEmptying_ = false;
        wasDropShowing_ = false;
        unloading_ = false;
        idleSince_ = now_;
        standingSince_ = -1.0;
        backOffUntil_ = -1.0;
    }

    void play(Frame& frame) override {
        now_ = frame.levelTime;
        const bool emptying = truck_.showing();
        if (emptying && !wasEmptying_) ++pickUps_;
        wasEmptying_ = emptying;
        // A drop is done when the next dustbin's checkpoint shows after the yard's went away.
        const bool dropShowing = drop_.showing();
        if (wasDropShowing_ && !dropShowing && !emptying) unloading_ = true;
        wasDropShowing_ = dropShowing;
        if (unloading_ && pickUp_.showing()) {
            unloading_ = false;
            ++drops_;
        }

        GameObject* marker = dropShowing ? drop_.get() : pickUp_.showing() ? pickUp_.get() : nullptr;
        target_ = dropShowing ? "recycling yard" : "dustbin";
        if (emptying || marker == nullptr) {
            // The car stands frozen while the dustbin is emptied or the load goes off.
            drive_.stop(frame.hands);
            drive_.forgetMarker();
            doing_ = emptying ? "emptying the dustbin" : "unloading";
            standingSince_ = -1.0;
            if (emptying) idleSince_ = now_;
            return;
        }
        GameObject* car = drive_.controlledCar();
        if (car == nullptr) {
            drive_.stop(frame.hands);
            doing_ = "waiting for the car";
            return;
        }
        idleSince_ = now_;
        glm::vec3 goal = marker->transform().position();
        if (backingOff(*car, goal)) {
            doing_ = "driving off to come back in";
            goal = backOffPoint_;
        } else {
            doing_ = "driving";
        }
        drive_.driveTo(frame.hands, *car, goal, now_);
    }

    std::string progress() const override {
        std::string line = "score " + scoreShown() + "  ";
        if (doing_ == "driving") return line + "driving  " + metres(drive_.distance()) + " to the " + target_;
        return line + doing_;
    }

    std::string summary() const override {
        return "score " + scoreShown() + "  pick-ups " + std::to_string(pickUps_) + "  drops " + std::to_string(drops_) +
               "  driven " + metres(drive_.driven());
    }

    std::string stuck() const override {
        if (std::string why = drive_.stuck(now_); !why.empty()) return why + " (to the " + target_ + ")";
        if (now_ - idleSince_ > kIdleLimit) return "no checkpoint and no pick-up on screen for " + fixed1(kIdleLimit) + " s";
        return {};
    }

    bool endsInFailure() const override { return true; }
    void end(Frame& frame) override { drive_.stop(frame.hands); }

private:
    // The score as the run's own text shows it; in the second variant it shows after a drop.
    std::string scoreShown() const {
        GameObject* score = score_.get();
        const std::string shown = score != nullptr ? textOf(*score) : std::string();
        return shown.empty() ? "0" : shown;
    }

    bool backingOff(const GameObject& car, glm::vec3 marker) {
        if (now_ < backOffUntil_) return true;
        const float off = glm::length(flat(car.transform().position()) - flat(marker));
        if (off > kOnMarker) {
            standingSince_ = -1.0;
            return false;
        }
        if (standingSince_ < 0.0) standingSince_ = now_;
        if (now_ - standingSince_ < kStandLimit) return false;
        // Ahead along the car's own heading, a good car length out of the volume.
        backOffPoint_ = car.transform().position() + car.transform().forward() * 25.f;
        backOffUntil_ = now_ + kBackOff;
        standingSince_ = -1.0;
        return true;
    }

    MarkerDrive drive_;
    Widget pickUp_{"CheckPoint1"}, drop_{"CheckPoint2"}, truck_{"AnimTruck"};
    mutable Widget score_{"ScoreText"};  // read from the const summaries
    double now_ = 0.0;
    std::string doing_ = "waiting";
    std::string target_ = "dustbin";
    int pickUps_ = 0, drops_ = 0;
    bool wasEmptying_ = false, wasDropShowing_ = false, unloading_ = false;
    double idleSince_ = 0.0;
    double standingSince_ = -1.0;
    double backOffUntil_ = -1.0;
    glm::vec3 backOffPoint_{0.f};
};

}  // namespace

std::string metres(float m) { return std::to_string(static_cast<long>(std::lround(m))) + " m"; }

void MarkerDrive::begin(double now) {
    // The driver keeps a reference to the roads: it goes before they are read again.
    driver_.reset();
    roads_ = RoadGraph::fromScene();
    driver_ = std::make_unique<Driver>(roads_);
    vehicles_.forget();
    lastCar_ = nullptr;
    driven_ = distance_ = 0.f;
    markerSeen_.reset();
    best_ = 1e9f;
    bestAt_ = now;
}

GameObject* MarkerDrive::controlledCar() {
    GameObject* parent = vehicles_.get();
    if (parent == nullptr) return nullptr;
    for (const Transform* child : parent->transform().children()) {
        GameObject& go = child->gameObject();
        const auto* v = go.getComponent<VehicleController>();
        if (go.activeInHierarchy() && v != nullptr && v->isPlayerControlled() && v->engineRunning) return &go;
    }
    return nullptr;
}

void MarkerDrive::driveTo(Hands& hands, GameObject& car, glm::vec3 target, double now) {
    const glm::vec3 p = car.transform().position();
    if (lastCar_.get() == &car) driven_ += glm::length(flat(p) - flat(lastPos_));
    lastCar_ = Ref<GameObject>(&car);
    lastPos_ = p;

    driver_->driveTo(hands, car, target, now);
    distance_ = std::max(driver_->distanceLeft(), driver_->directDistance());

    const glm::vec2 t = flat(target);
    if (!markerSeen_ || glm::length(*markerSeen_ - t) > 2.f) {
        markerSeen_ = t;
        best_ = 1e9f;
        bestAt_ = now;
    }
    if (distance_ < best_ - kHeadway) {
        best_ = distance_;
        bestAt_ = now;
    }
}

void MarkerDrive::stop(Hands& hands) {
    if (driver_) driver_->stop(hands, lastCar_.get());
}

std::string MarkerDrive::stuck(double now) const {
    if (markerSeen_ && now - bestAt_ > noHeadway)
        return fixed1(noHeadway) + " s without getting closer to the marker (" + metres(best_) + " left)";
    return {};
}

std::unique_ptr<ModeBot> makeCheckpointBot() { return std::make_unique<CheckpointBot>(); }

}  // namespace cf::autopilot
