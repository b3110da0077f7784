#pragma once
// The vehicle switch run: the player drives a first vehicle to the level's switch point, a short
// hand-over follows while the clock and the fuel gauge stand still, and a second vehicle, waiting
// at the switch point facing back the way the first came, takes the player on to the final
// point, which passes the level. Start placement, switch point, final point and level objects
// are child (level - 1) of their parents.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class Transform;

class vehicleSwitchGame : public Behaviour {
public:
    static constexpr float kHandOverDelay = 1.111f;
    static constexpr float kSecondVehicleSettle = 1.f;
    static constexpr float kSecondVehicleLift = 1.3f;
    static constexpr int kStagePay = 100;
    static constexpr float kPassDelay = 1.f;

    static inline SceneSingleton<vehicleSwitchGame> instance;

    std::vector<Ref<GameObject>> vehicles_;  // 0 driven first, 1 after the switch
    Ref<GameObject> cutscene_go;             // optional: shown at the switch point
    Ref<Transform> TransformsLevelStart;
    Ref<Transform> TransformsA;
    Ref<Transform> TransformsB;
    Ref<Transform> TransformsLevelThings;
    Ref<Transform> checkCyl1;
    Ref<Transform> checkCyl2;

    void awake() override;
    void start() override;
    void onDestroy() override;
    void snapshot(json::Value& out) const override;

    void stoppedAtLocation();
    void afterFewSeconds();
    void next_2();
    void one1();
    void stoppedAtLocation2();

    int currentLevel() const { return level; }

    static void reflect(Reflector<vehicleSwitchGame>& r);

private:
    GameObject* vehicle(int i) const;
    // Child (level - 1) of `parent`; nullptr with an error line naming `what` when there is none.
    Transform* levelChild(const Ref<Transform>& parent, const char* what) const;

    int level = 0;
    bool finished_ = false;  // the final point has been reached
};

}  // namespace cf
