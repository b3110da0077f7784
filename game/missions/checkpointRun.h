#pragma once
// The checkpoint run: a timed collection game in the open city. The player drives to a
// checkpoint beside a randomly chosen dustbin and stands there while the pick-up plays; level 1
// sends them straight to the next dustbin, level 2 (and any other level) first to a fixed drop
// point that pays more and adds time. There is no finish: the level timer ends the run, and the
// score is the number of pick-ups.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Text;
class Transform;

class checkpointRun : public Behaviour {
public:
    static constexpr float kFirstTargetDelay = 0.3f;
    static constexpr float kPickUpSeconds = 4.f;
    static constexpr float kDropSeconds = 2.5f;
    static constexpr float kExtraTimeBanner = 2.5f;
    static constexpr int kPickUpPay = 50;   // a pick-up pays 20..49
    static constexpr int kDropPay = 100;    // a drop pays 20..99
    static constexpr int kLeastPay = 20;
    static constexpr int kLeastExtraTime = 9;
    static constexpr int kMostExtraTime = 13;
    static constexpr int kAllBinsBackEvery = 30;
    static constexpr float kBesideBin = 5.f;    // along the dustbin's right axis
    static constexpr float kInFrontOfBin = 1.2f;  // along its forward axis
    static constexpr float kClearOfTheTruck = 6.f;

    static inline SceneSingleton<checkpointRun> instance;
    static inline SceneValue<int> mode{2};   // 1 pick-up, 2 pick-up and drop
    static inline SceneValue<int> state{1};  // 1 sent to a pick-up, 2 sent to the drop point

    Ref<Transform> checkPoint1;
    Ref<Transform> checkPoint2;
    Ref<Text> scoreText;
    Ref<GameObject> ExtraTimeText;
    Ref<Text> cashText;
    Ref<GameObject> Arrow;
    Ref<GameObject> animTruck;
    int score = 0;

    void awake() override;
    void start() override;
    void snapshot(json::Value& out) const override;

    // The player's vehicle has arrived at the active checkpoint (bound in the scene).
    void inTrigger();
    void targetNext();
    void lookThat(Ref<Transform> trans);
    void addCash(int maxValue);

    Transform* currentDustbin() const { return currentDustbin_.get(); }
    const std::vector<Ref<Transform>>& dustbins() const { return dustbins_; }
    // The saved cash as the HUD shows it.
    static std::string cashLabel(int cash) { return std::to_string(cash) + "$"; }

    static void reflect(Reflector<checkpointRun>& r);

private:
    Routine startRoutine();
    // Draws the next dustbin from `preferred`, or from all of them when it is empty.
    void targetNextFrom(const std::vector<Ref<Transform>>& preferred);
    std::vector<Ref<Transform>> binsAhead() const;
    Routine pickUp();
    Routine drop();
    Routine extraTimeBanner();
    void freeVehicle(bool free) const;
    void showCash() const;

    std::vector<Ref<Transform>> dustbins_;
    Ref<Transform> currentDustbin_;
};

}  // namespace cf
