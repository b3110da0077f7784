/*
 * Plays the fire missions a frame at a time from what the scene shows. play() first reads the
 * mission leg, then either works the extinguishers while the fire controls show or moves the
 * controlled walker or car towards the active marker. begin() must run before play(), since it
 * builds the driver and clears what the previous level left behind. Movement and fire fighting
 * share the clock in now_, which stuck() compares with the last headway and the last sign of
 * something to do. The same class serves as a pure fire fighter when built without driving.
 */
#include "app/autopilot/FireBot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include <glm/geometric.hpp>

#include "app/autopilot/Driving.h"
#include "app/autopilot/Screen.h"
#include "app/autopilot/Walking.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/vehicle/VehicleController.h"
#include "game/actors/avatarWalker.h"
#include "game/missions/fireEngineLevelScript.h"

namespace cf::autopilot {

namespace {

// A marker that comes no closer for this long (game seconds) means the bot cannot get there.
constexpr double kNoHeadway = 120.0;
// Nothing to do on screen (no marker, no fire controls) for this long.
constexpr double kIdleLimit = 90.0;
// Getting closer means by at least this much (metres).
constexpr float kHeadway = 5.f;
// Taps on a refill button: one every this many frames.
constexpr int kTapEvery = 2;

std::string metres(float m) { return std::to_string(static_cast<long>(std::lround(m))) + " m"; }

// The one of a parent's children that the player controls now, or null.
template <class Pred>
GameObject* controlled(Widget& parent, Pred pred) {
    // Only direct children are looked at, and the first active one that satisfies pred wins.
    GameObject* p = parent.get();
    if (p == nullptr) return nullptr;
    for (const Transform* child : p->transform().children()) {
        GameObject& go = child->gameObject();
        if (go.activeInHierarchy() && pred(go)) return &go;
    }
    return nullptr;
}

class FireBot : public ModeBot {
public:
    explicit FireBot(bool drives) : drives_(drives) {}

    void begin(Frame& frame) override {
        // Each level starts from scratch: its own roads, tallies and extinguisher state.
        driver_.reset();
        // The driver keeps a reference to roads_, so the old one is dropped above and the graph is
        // filled before the new one is built.
        if (drives_) {
            roads_ = RoadGraph::fromScene();
            driver_ = std::make_unique<Driver>(roads_);
        }
        walkerBot_ = Walker{};
        for (Widget* w : {&flow_, &players_, &vehicles_, &footMarker_, &vehicleMarker_, &fireOk_, &fireBar_, &spray_[0],
                          &spray_[1], &refill_[0], &refill_[1]})
            w->forget();
        script_ = nullptr;
        lastCar_ = nullptr;
        lastMover_ = nullptr;
        leg_ = legs_ = 0;
        doing_.clear();
        distance_ = 0.f;
        markerSeen_.reset();
        best_ = 1e9f;
        // The timers start at the level's own time, so that time already on the clock does not
        // count towards the limits in stuck().
        bestAt_ = idleSince_ = now_ = frame.levelTime;
        driven_ = walked_ = 0.f;
        fire_ = false;
        fireLevel_ = 0.f;
        okSeenAt_ = -1.0;
        nozzle_ = 0;
        held_ = {false, false};
        fireFrames_ = 0;
        tapTurn_ = 0;
        wasEmpty_ = {false, false};
        refills_ = 0;
    }

    void play(Frame& frame) override {
        now_ = frame.levelTime;
        // Read before the fire check, so that the leg is up to date on fire frames too.
        readLeg();
        if (fireShowing()) {
            letGoOfMovement(frame.hands);
            fight(frame.hands);
            idleSince_ = now_;
            return;
        }
        if (!drives_) return;
        GameObject* marker = activeMarker();
        GameObject* walker = controlled(players_, [](const GameObject& go) {
            const avatarWalker* c = go.getComponent<avatarWalker>();
            return c != nullptr && c->enabled();
        });
        GameObject* car = controlled(vehicles_, [](const GameObject& go) {
            const VehicleController* v = go.getComponent<VehicleController>();
            return v != nullptr && v->isPlayerControlled() && v->engineRunning;
        });
        // idleSince_ is left alone here, so this wait runs against kIdleLimit. Forgetting the
        // marker suspends the headway check, and the next marker starts a fresh count.
        if (marker == nullptr || (walker == nullptr && car == nullptr)) {
            letGoOfMovement(frame.hands, car);
            doing_ = marker == nullptr ? "waiting" : "waiting for control";
            markerSeen_.reset();
            return;
        }
        idleSince_ = now_;
        const glm::vec3 target = marker->transform().position();
        if (walker != nullptr) {
            // The walker goes first when both are controlled: the car is braked, and the walker's
            // input is set after that.
            if (car != nullptr) driver_->stop(frame.hands, car);
            trackTravel(walker, walked_);
            walkerBot_.walkTo(frame.hands, *walker, target, now_);
            distance_ = walkerBot_.distance();
            doing_ = "on foot";
        } else {
            trackTravel(car, driven_);
            driver_->driveTo(frame.hands, *car, target, now_);
            // The planned way may end up to 2 m from a marker that has moved slightly, so the
            // straight line serves as the lower bound.
            distance_ = std::max(driver_->distanceLeft(), driver_->directDistance());
            doing_ = "driving";
        }
        trackHeadway(target);
        // Remembered so that the car can still be braked on frames where no car counts as
        // controlled, such as when the fire controls appear.
        lastCar_ = Ref<GameObject>(car);
    }

    std::string progress() const override {
        if (fire_) return "fire " + std::to_string(static_cast<int>(std::lround(fireLevel_ * 100.f))) + "%";
        std::string leg = legs_ > 0 ? "leg " + std::to_string(leg_ + 1) + "/" + std::to_string(legs_) + "  " : "";
        if (doing_ == "on foot" || doing_ == "driving") return leg + doing_ + "  " + metres(distance_) + " to marker";
        return leg + (doing_.empty() ? "waiting" : doing_);
    }

    std::string stage() const override {
        if (fire_) return "fire";
        return legs_ > 0 ? "leg " + std::to_string(leg_ + 1) + "/" + std::to_string(legs_) : std::string();
    }

    std::string summary() const override {
        return "driven " + metres(driven_) + "  walked " + metres(walked_) + "  refills " + std::to_string(refills_);
    }

    std::string stuck() const override {
        // Without a remembered marker only the idle limit applies. With the best distance reached
        // at 100 s, this reports once the clock passes 220 s.
        if (markerSeen_ && now_ - bestAt_ > kNoHeadway)
            return progressPrefix() + fixed1(kNoHeadway) + " s without getting closer to the marker (" + metres(best_) +
                   " left, " + doing_ + ")";
        if (now_ - idleSince_ > kIdleLimit)
            return progressPrefix() + "no marker and no fire controls on screen for " + fixed1(kIdleLimit) + " s";
        return {};
    }

    void end(Frame& frame) override {
        letGoOfMovement(frame.hands);
        for (int i = 0; i < 2; ++i) release(frame.hands, i);
    }

private:
    std::string progressPrefix() const {
        return legs_ > 0 ? "leg " + std::to_string(leg_ + 1) + "/" + std::to_string(legs_) + ": " : "";
    }

    // The leg number and count as a mission screen would show them.
    void readLeg() {
        // The script found earlier is kept while its object is active. Otherwise the flow's direct
        // children are searched, and the last active match is taken. If none is found, the leg and
        // count keep their old values.
        if (!script_ || !script_->gameObject().activeInHierarchy()) {
            script_ = nullptr;
            if (GameObject* flow = flow_.get())
                for (const Transform* child : flow->transform().children())
                    if (auto* s = child->gameObject().getComponent<fireEngineLevelScript>(); s && child->gameObject().activeInHierarchy())
                        script_ = Ref<fireEngineLevelScript>(s);
        }
        if (const fireEngineLevelScript* s = script_.get()) {
            legs_ = static_cast<int>(s->transitions.size());
            // A finished mission stays on its last leg: with 5 transitions, a current leg of 5
            // becomes 4 and is shown as 5/5.
            leg_ = std::min(s->currentLeg(), std::max(0, legs_ - 1));
        }
    }

    GameObject* activeMarker() {
        if (vehicleMarker_.showing()) return vehicleMarker_.get();
        if (footMarker_.showing()) return footMarker_.get();
        return nullptr;
    }

    void trackHeadway(glm::vec3 target) {
        const glm::vec2 t{target.x, target.z};
        // A marker within 2 m of the remembered one, height ignored, counts as the same. One
        // farther off restarts the count, with best_ so large that the first distance becomes the
        // best.
        if (!markerSeen_ || glm::length(*markerSeen_ - t) > 2.f) {
            markerSeen_ = t;
            best_ = 1e9f;
            bestAt_ = now_;
        }
        // best_ moves only after a full kHeadway, so slow progress adds up: from 100 m, 96 m
        // changes nothing and 94 m counts.
        if (distance_ < best_ - kHeadway) {
            best_ = distance_;
            bestAt_ = now_;
        }
    }

    void trackTravel(const GameObject* who, float& total) {
        const glm::vec3 p = who->transform().position();
        // The first frame with a new mover adds nothing, so the gap between a parked car and the
        // walker is not counted as travel.
        if (lastMover_.get() == who) total += glm::length(glm::vec2(p.x - lastPos_.x, p.z - lastPos_.z));
        lastMover_ = Ref<GameObject>(const_cast<GameObject*>(who));
        lastPos_ = p;
    }

    void letGoOfMovement(Hands& hands, const GameObject* car = nullptr) {
        // With neither car known, the driver takes the speed as zero and just centres the axes. A
        // pure fire fighter has no driver at all.
        if (driver_) driver_->stop(hands, car != nullptr ? car : lastCar_.get());
        walkerBot_.stop(hands);
    }

    bool fireShowing() {
        // The result is also kept in fire_, which progress() and stage() read.
        fire_ = spray_[0].showing() || spray_[1].showing() || fireOk_.showing();
        return fire_;
    }

    // An extinguisher shows its refill percentage while it is empty and being pumped up.
    bool emptyShown(int i) {
        GameObject* spray = spray_[static_cast<std::size_t>(i)].get();
        if (!showing(spray) || spray->transform().children().empty()) return false;
        // The first child stands for the percentage display, so this depends on the order of
        // children under the spray button.
        return spray->transform().children().front()->gameObject().activeInHierarchy();
    }

    void release(Hands& hands, int i) {
        if (!held_[static_cast<std::size_t>(i)]) return;
        if (GameObject* s = spray_[static_cast<std::size_t>(i)].get()) hands.pointerUp(*s);
        // Cleared even when the button is gone, so that a later press is not taken for one already
        // held.
        held_[static_cast<std::size_t>(i)] = false;
    }

    void fight(Hands& hands) {
        ++fireFrames_;
        if (GameObject* bar = fireBar_.get()) fireLevel_ = std::max(0.f, fillOf(*bar));
        if (fireOk_.showing()) {
            // The instruction panel: read it a moment, then confirm.
            if (okSeenAt_ < 0.0) okSeenAt_ = now_;
            // A click that succeeds restarts the half second, so a panel that stays up is clicked
            // again only after another wait.
            if (now_ - okSeenAt_ > 0.5 && fireOk_.get() != nullptr && hands.click(*fireOk_.get())) okSeenAt_ = now_;
            return;
        }
        const std::array<bool, 2> empty{emptyShown(0), emptyShown(1)};
        for (std::size_t i = 0; i < 2; ++i) {
            // A refill is counted on the frame where an extinguisher goes from empty to not empty.
            if (wasEmpty_[i] && !empty[i]) ++refills_;
            wasEmpty_[i] = empty[i];
        }
        // Spray with one extinguisher at a time: the second one adds nothing while the first
        // sprays, and stays full for when the first runs dry.
        if (empty[static_cast<std::size_t>(nozzle_)] && !empty[static_cast<std::size_t>(1 - nozzle_)]) {
            release(hands, nozzle_);
            nozzle_ = 1 - nozzle_;
        }
        for (int i = 0; i < 2; ++i)
            if (i != nozzle_ || empty[static_cast<std::size_t>(i)]) release(hands, i);
        const std::size_t n = static_cast<std::size_t>(nozzle_);
        // held_ is set only when the press succeeds, so a failed one is tried again on the next
        // frame.
        if (!empty[n] && !held_[n])
            if (GameObject* s = spray_[n].get(); s != nullptr && hands.pointerDown(*s)) held_[n] = true;
        // Pump the empty ones back up, one tap at a time.
        if (fireFrames_ % kTapEvery != 0) return;
        // With both empty the taps alternate: a tap on 0 sets tapTurn_ to 1, so 1 comes first next
        // time. A click that fails passes the turn to the other button within the same frame.
        for (int k = 0; k < 2; ++k) {
            const int i = (tapTurn_ + k) % 2;
            if (!empty[static_cast<std::size_t>(i)]) continue;
            if (GameObject* r = refill_[static_cast<std::size_t>(i)].get(); r != nullptr && hands.click(*r)) {
                tapTurn_ = 1 - i;
                break;
            }
        }
    }

    Widget flow_{"TaxiFlow"}, players_{"Players"}, vehicles_{"Vehicles"};
    Widget footMarker_{"TriggerPlayer"}, vehicleMarker_{"TriggerVehicle"};
    Widget fireOk_{"FireOK"}, fireBar_{"FireBar"};
    std::array<Widget, 2> spray_{Widget("Spray0"), Widget("Spray1")};
    std::array<Widget, 2> refill_{Widget("Refill0"), Widget("Refill1")};
    Ref<fireEngineLevelScript> script_;

    bool drives_ = true;
    // Declared before driver_, which refers to it, so that the driver is destroyed first.
    RoadGraph roads_;
    std::unique_ptr<Driver> driver_;
    Walker walkerBot_;
    Ref<GameObject> lastCar_;
    Ref<GameObject> lastMover_;
    glm::vec3 lastPos_{0.f};

    double now_ = 0.0;
    int leg_ = 0, legs_ = 0;
    std::string doing_;
    float distance_ = 0.f;
    std::optional<glm::vec2> markerSeen_;
    float best_ = 1e9f;
    double bestAt_ = 0.0;
    double idleSince_ = 0.0;
    float driven_ = 0.f, walked_ = 0.f;

    bool fire_ = false;
    float fireLevel_ = 0.f;
    // Negative until an instruction panel has been seen.
    double okSeenAt_ = -1.0;
    int nozzle_ = 0;
    // Whether the bot's pointer is down on each spray button; release() sends a pointer up only
    // for those.
    std::array<bool, 2> held_{false, false};
    long fireFrames_ = 0;
    int tapTurn_ = 0;
    std::array<bool, 2> wasEmpty_{false, false};
    int refills_ = 0;
};

}  // namespace

std::unique_ptr<ModeBot> makeFireBot() { return std::make_unique<FireBot>(true); }
// Without driving, begin() reads no roads and play() returns before looking for a marker.
std::unique_ptr<ModeBot> makeFireFighter() { return std::make_unique<FireBot>(false); }

}  // namespace cf::autopilot
