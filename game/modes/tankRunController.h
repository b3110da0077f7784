#pragma once
// The tank run: an endless drive that ends only when the tank is lost (or, in sub-mode 3, the
// clock runs out). It chooses the sub-mode from the selected item, raises the world's speed
// every few seconds, runs the nitro boost, settles rams, missile hits and pick-ups, blows the
// tank up and hands the failure to the level controller, and restores the run after a
// rewarded continue. The score is the distance covered.
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneSingleton.h"

namespace cf {

template <class T>
class Reflector;
class GameObject;
class tankRunRoad;
class tankRunTraffic;
class tankRunTank;
class tankRunControls;
class particlesController;

class tankRunController : public Behaviour {
public:
    static inline SceneSingleton<tankRunController> instance;

    static constexpr float kSpeedStep = 1.f;        // added to both world speeds...
    static constexpr float kSpeedInterval = 5.f;    // ...every this many game seconds
    static constexpr float kDistancePerFrame = 0.1f;
    static constexpr float kNitroTimeScale = 2.35f;
    static constexpr float kNitroSeconds = 10.f;    // game time, so about 4.26 s real
    static constexpr float kNitroFov = 70.f;
    static constexpr float kNormalFov = 60.f;
    static constexpr float kOverDelay = 2.5f;
    static constexpr float kWreckedTimeScale = 0.02f;
    static constexpr int kFirstTimer = 50;
    static constexpr int kContinueTimer = 40;

    Ref<tankRunRoad> c_envi;
    Ref<tankRunTraffic> c_traffic;
    Ref<tankRunTank> c_tank;
    Ref<tankRunControls> c_ui;
    Ref<particlesController> c_particles;
    Ref<GameObject> mainTank;
    Ref<GameObject> mainTankDestruct;
    bool haveNitro = true;
    int totalBullets = 1;
    float distanceMeters = 0.f;
    Ref<GameObject> item_medic;
    Ref<GameObject> camera_;
    bool pauseGP = false;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    void saveSpeeds();
    void recoverSpeeds();
    void nitroOn();
    void nitroSafeEnd();
    void collisionTank(float damg);
    void itemPicked(Transform& item);
    void explosion_();
    void over();
    void resumeFromVideo();
    void trafficCollision(Transform& vehicle);
    void trafficCollision(Transform& vehicle, bool dontHurtMe);

    int currentMode() const { return mode; }
    bool nitroRunning() const { return nMod; }

    void snapshot(json::Value& out) const override;
    static void reflect(Reflector<tankRunController>& r);

private:
    Routine speedInc();
    Routine nitroCour();
    void setFov(float fov) const;
    void wreckBigVehicle(int itemType, Transform& vehicle) const;
    void payCoins(int amount) const;

    int mode = 1;
    float oldSpeedE = 0.f;
    float oldSpeedT = 0.f;
    bool nMod = false;
    RoutineHandle nitro_;
};

}  // namespace cf
