/*
 * Plays a level in two legs with a change of vehicle between them. Each frame of play() first
 * looks for the hand-over scene and lets go of the controls while it shows; otherwise it picks the
 * marker of the current leg and passes it, with the controlled car, to MarkerDrive. The same pass
 * updates the stage, the activity and the idle clock, from which the progress texts and stuck()
 * are then answered.
 */
#include "app/autopilot/SwitchBot.h"

#include <cstdio>

#include "app/autopilot/CheckpointBot.h"
#include "app/autopilot/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace cf::autopilot {

namespace {

// Nothing to drive to and no hand-over on screen for this long (game seconds).
constexpr double kIdleLimit = 60.0;
// The final point's marker waits below the city until the second stage brings it up.
constexpr float kBelowTheCity = -10.f;

class SwitchBot : public ModeBot {
public:
    void begin(Frame& frame) override {
        now_ = frame.levelTime;
        drive_.begin(now_);
        // A lookup that found nothing is remembered by the Widget, so without this a marker
        // missing in one level would stay missing in the next.
        for (Widget* w : {&first_, &second_, &handOver_}) w->forget();
        stage_ = 1;
        doing_ = "waiting";
        idleSince_ = now_;
        handOverStart_ = -1.0;
        handOverSeconds_ = 0.0;
    }

    void play(Frame& frame) override {
        now_ = frame.levelTime;
        if (handOver_.showing()) {
            // Set only once per level: a hand-over first seen at 42.0 s and last seen at 45.5 s is
            // reported as 3.5 s.
            if (handOverStart_ < 0.0) handOverStart_ = now_;
            handOverSeconds_ = now_ - handOverStart_;
            drive_.stop(frame.hands);
            drive_.forgetMarker();
            doing_ = "switching vehicles";
            idleSince_ = now_;
            return;
        }
        GameObject* marker = nullptr;
        // The second marker is tried first, so it wins even if the first is still showing. Being
        // active is not enough: at a height of -10 or lower it is still parked, and the first
        // marker is used.
        if (GameObject* goal = second_.get(); goal != nullptr && showing(goal) &&
                                              goal->transform().position().y > kBelowTheCity) {
            marker = goal;
            stage_ = 2;
        } else if (first_.showing()) {
            marker = first_.get();
            stage_ = 1;
        }
        // Asked for again every frame, because the controlled vehicle changes during the level.
        GameObject* car = drive_.controlledCar();
        if (marker == nullptr || car == nullptr) {
            // idleSince_ is left alone on this path, so waiting for either a marker or a vehicle
            // counts towards kIdleLimit.
            drive_.stop(frame.hands);
            doing_ = marker == nullptr ? "waiting" : "waiting for the vehicle";
            return;
        }
        idleSince_ = now_;
        doing_ = "driving";
        drive_.driveTo(frame.hands, *car, marker->transform().position(), now_);
    }

    // A new stage or a new activity in it ("switching vehicles" lasts a few seconds) is
    // printed at once.
    std::string stage() const override { return "stage " + std::to_string(stage_) + "/2  " + doing_; }

    // The distance appears here but not in stage(), so a change in metres alone does not count as
    // a new step.
    std::string progress() const override {
        const std::string stage = "stage " + std::to_string(stage_) + "/2  ";
        if (doing_ == "driving")
            return stage + "driving  " + metres(drive_.distance()) + (stage_ == 1 ? " to the switch point" : " to the final point");
        return stage + doing_;
    }

    std::string summary() const override {
        return "driven " + metres(drive_.driven()) + "  hand-over " + fixed1(handOverSeconds_) + " s";
    }

    std::string stuck() const override {
        // The drive's own reason comes first; the idle limit is checked only when the drive has
        // none.
        if (std::string why = drive_.stuck(now_); !why.empty()) return "stage " + std::to_string(stage_) + ": " + why;
        if (now_ - idleSince_ > kIdleLimit) return "no marker and no hand-over on screen for " + fixed1(kIdleLimit) + " s";
        return {};
    }

    void end(Frame& frame) override { drive_.stop(frame.hands); }

private:
    MarkerDrive drive_;
    Widget first_{"CheckCyl1"}, second_{"CheckCyl2"}, handOver_{"HandOverCutscene"};
    int stage_ = 1;
    // Time of the latest begin() or play(), kept because stuck() is given no frame to read it
    // from.
    double now_ = 0.0;
    std::string doing_ = "waiting";
    double idleSince_ = 0.0;
    // Negative means no hand-over has been seen in this level yet.
    double handOverStart_ = -1.0;
    double handOverSeconds_ = 0.0;
};

}  // namespace

std::unique_ptr<ModeBot> makeSwitchBot() { return std::make_unique<SwitchBot>(); }

}  // namespace cf::autopilot
