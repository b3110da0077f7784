#include "game/modes/tankRunController.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Reflector.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/json/Value.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "game/missions/tankRunWrecks.h"
#include "game/missions/tankRunItem.h"
#include "game/missions/missionLinks.h"
#include "game/modes/particlesController.h"
#include "game/modes/tankRunTank.h"
#include "game/modes/tankRunRoad.h"
#include "game/modes/tankRunTraffic.h"
#include "game/modes/tankRunControls.h"
#include "game/play/cashHandler.h"
#include "game/play/gameController.h"
#include "game/play/levelLinks.h"
#include "game/play/soundManager.h"
#include "game/play/timeController.h"
#include "game/progress/playerProgress.h"

namespace cf {

namespace {
constexpr float kBigVehicleDamage = 1000.f;
constexpr float kCarDamage = 1.f;
constexpr int kRamCash = 10;
constexpr int kMissileCash = 20;
constexpr float kRammedBigMul = 2.f;
constexpr float kShotMul = 3.f;

// Play runs at 1 (2.35 in a boost); every panel and pause holds time at 0.02 or below.
constexpr float kRunningTimeScale = 0.5f;

enum pickUp { ammunition = 1, health = 2, nitro = 3 };
enum bigVehicle { bus = 1, oilTanker = 2 };
}  // namespace

void tankRunController::awake() {
    instance = this;
    mode = playerProgress::getCurrentITEM() + 1;
    if (c_ui) c_ui->init(mode);
    Log::info("mode:::  " + std::to_string(mode));
    if (mode == 1 && item_medic) item_medic->setActive(false);

    const Ref<tankRunController> self(this);
    levelLinks::tankRun() = tankRunLink{
        [self] { return self ? self->distanceMeters : 0.f; },
        [self] {
            if (self) self->resumeFromVideo();
        }};
    auto& contacts = missionLinks::tankRun();
    contacts.trafficCollision = [self](Transform& t) {
        if (self) self->trafficCollision(t);
    };
    contacts.trafficHit = [self](Transform& t, bool dontHurtMe) {
        if (self) self->trafficCollision(t, dontHurtMe);
    };
    contacts.itemPicked = [self](Transform& t) {
        if (self) self->itemPicked(t);
    };
}

void tankRunController::onDestroy() {
    if (instance.get() != this) return;
    instance = nullptr;
    levelLinks::tankRun().reset();
    auto& contacts = missionLinks::tankRun();
    contacts.trafficCollision = nullptr;
    contacts.trafficHit = nullptr;
    contacts.itemPicked = nullptr;
}

void tankRunController::start() {
    if (mode == 3 && timeController::instance) timeController::instance->startTimerLevel(kFirstTimer);
    startCoroutine(speedInc());
}

void tankRunController::update() {
    // Counted per frame on purpose: the time scale (nitro) does not make the score run faster.
    // Only while the run is on, though: the pause menu, the mission panel and the end panels slow
    // time to a crawl rather than stop it, and a score that grew while the player read a panel or
    // left the game paused would be metres nobody drove.
    if (!pauseGP && Time::timeScale() >= kRunningTimeScale) distanceMeters += kDistancePerFrame;
}

Routine tankRunController::speedInc() {
    // The world only ever speeds up; there is no ceiling.
    for (;;) {
        co_await waitSeconds(kSpeedInterval);
        if (pauseGP) continue;
        if (c_envi) c_envi->speed += kSpeedStep;
        if (c_traffic) c_traffic->speed += kSpeedStep;
    }
}

void tankRunController::saveSpeeds() {
    oldSpeedE = c_envi ? c_envi->speed : 0.f;
    oldSpeedT = c_traffic ? c_traffic->speed : 0.f;
}

void tankRunController::recoverSpeeds() {
    if (c_envi) c_envi->speed = oldSpeedE;
    if (c_traffic) c_traffic->speed = oldSpeedT;
}

void tankRunController::setFov(float fov) const {
    if (!camera_) return;
    Camera* cam = camera_->getComponent<Camera>();
    if (cam == nullptr) cam = camera_->getComponentInChildren<Camera>(true);
    if (cam != nullptr) cam->fieldOfView = fov;
}

void tankRunController::nitroOn() {
    // The nitro button is what checks for a charge.
    haveNitro = false;
    nMod = true;
    saveSpeeds();
    nitro_ = startCoroutine(nitroCour());
}

Routine tankRunController::nitroCour() {
    soundManager::playNitroSound();
    Time::setTimeScale(kNitroTimeScale);
    setFov(kNitroFov);
    co_await waitSeconds(kNitroSeconds);
    nitroSafeEnd();
}

void tankRunController::nitroSafeEnd() {
    soundManager::stopNitroSound();
    setFov(kNormalFov);
    Time::setTimeScale(1.f);
    // Speed rises during the boost are given back: the boost speeds up time, not the road.
    recoverSpeeds();
    if (haveNitro && c_ui) c_ui->recoverNitroButton();
    nMod = false;
}

void tankRunController::collisionTank(float damg) {
    if (c_tank) c_tank->u_hurt_me(damg);
}

void tankRunController::payCoins(int amount) const {
    if (cashHandler::instance) cashHandler::instance->addCash(amount);
    if (c_particles) c_particles->coinsPlay();
}

void tankRunController::wreckBigVehicle(int itemType, Transform& vehicle) const {
    if (!tankRunWrecks::instance) return;
    if (itemType == bus) tankRunWrecks::instance->destructVehicleB(vehicle.position());
    if (itemType == oilTanker) tankRunWrecks::instance->destructVehicleC(vehicle.position());
}

void tankRunController::trafficCollision(Transform& vehicle) {
    soundManager::playCrashSound();
    if (const tankRunItem* big = vehicle.gameObject().getComponent<tankRunItem>()) {
        wreckBigVehicle(big->item_type_number, vehicle);
        // More than any tank can take, unless it is still shaking off the previous hit.
        if (c_tank) c_tank->u_hurt_me(kBigVehicleDamage);
        if (c_traffic) c_traffic->re_use_vehicleB(vehicle, kRammedBigMul);
        return;
    }
    payCoins(kRamCash);
    if (c_traffic) c_traffic->destructedVehicle(vehicle);
    if (mode != 1 && c_tank) c_tank->u_hurt_me(kCarDamage);
}

void tankRunController::trafficCollision(Transform& vehicle, bool /*dontHurtMe*/) {
    // A missile hit: never costs the tank anything.
    soundManager::playCrashSound();
    if (const tankRunItem* big = vehicle.gameObject().getComponent<tankRunItem>()) {
        wreckBigVehicle(big->item_type_number, vehicle);
        if (c_traffic) c_traffic->re_use_vehicleB(vehicle, kShotMul);
        payCoins(kMissileCash);
        return;
    }
    if (tankRunWrecks::instance) tankRunWrecks::instance->destructVehicleA(vehicle.position());
    if (c_traffic) c_traffic->re_use_vehicleB(vehicle, kShotMul);
}

void tankRunController::itemPicked(Transform& item) {
    const tankRunItem* kind = item.gameObject().getComponent<tankRunItem>();
    if (kind == nullptr) return;
    soundManager::playFuelSound();
    switch (kind->item_type_number) {
        case ammunition:
            totalBullets += 1;
            if (c_ui) c_ui->updateBullets();
            break;
        case health:
            if (c_tank) c_tank->recoverHealth();
            break;
        case nitro:
            // One charge at most; during a boost the button comes back when it ends.
            haveNitro = true;
            if (!nMod && c_ui) c_ui->recoverNitroButton();
            break;
        default: break;
    }
}

void tankRunController::explosion_() {
    if (nMod) {
        stopCoroutine(nitro_);
        nitroSafeEnd();
    }
    pauseGP = true;
    saveSpeeds();
    if (c_envi) c_envi->speed = 0.f;
    if (c_traffic) c_traffic->speed = 0.f;
    if (mainTank) {
        mainTank->setActive(false);
        if (mainTankDestruct) {
            const Transform& at = mainTank->transform();
            // On the road, so the wreck falls behind once the road moves again.
            GameObject& wreck = GameObject::instantiate(*mainTankDestruct, at.position(), at.rotation(),
                                                        c_envi ? &c_envi->transform() : nullptr);
            wreck.setActive(true);
        }
    }
    invoke("over", kOverDelay);
}

void tankRunController::over() {
    Time::setTimeScale(kWreckedTimeScale);
    if (gameController::instance) gameController::instance->LevelFailed_watchVideo();
}

void tankRunController::resumeFromVideo() {
    Time::setTimeScale(1.f);
    // The snapshot holds the speeds from before the explosion. After a failure on the clock
    // (sub-mode 3) the world never stopped, so its speeds stand as they are: restoring an old
    // or never-taken snapshot there would set the run back to a crawl, or to a standstill.
    if (pauseGP) recoverSpeeds();
    if (mainTank) mainTank->setActive(true);
    pauseGP = false;
    if (c_tank) {
        c_tank->recoverHealth();
        c_tank->reAlive();
    }
    if (mode == 3 && timeController::instance) timeController::instance->startTimerLevel(kContinueTimer);
}

void tankRunController::snapshot(json::Value& out) const {
    out.set("mode", mode);
    out.set("distanceMeters", distanceMeters);
    out.set("totalBullets", totalBullets);
    out.set("haveNitro", haveNitro);
    out.set("nMod", nMod);
    out.set("pauseGP", pauseGP);
}

void tankRunController::reflect(Reflector<tankRunController>& r) {
    r.field("c_envi", &tankRunController::c_envi)
        .field("c_traffic", &tankRunController::c_traffic)
        .field("c_tank", &tankRunController::c_tank)
        .field("c_ui", &tankRunController::c_ui)
        .field("c_particles", &tankRunController::c_particles)
        .field("mainTank", &tankRunController::mainTank)
        .field("mainTankDestruct", &tankRunController::mainTankDestruct)
        .field("haveNitro", &tankRunController::haveNitro)
        .field("totalBullets", &tankRunController::totalBullets)
        .field("distanceMeters", &tankRunController::distanceMeters)
        .field("item_medic", &tankRunController::item_medic)
        .field("camera_", &tankRunController::camera_)
        .field("pauseGP", &tankRunController::pauseGP)
        .method("saveSpeeds", &tankRunController::saveSpeeds)
        .method("recoverSpeeds", &tankRunController::recoverSpeeds)
        .method("nitroOn", &tankRunController::nitroOn)
        .method("nitroSafeEnd", &tankRunController::nitroSafeEnd)
        .method("collisionTank", &tankRunController::collisionTank)
        .method("explosion_", &tankRunController::explosion_)
        .method("over", &tankRunController::over)
        .method("resumeFromVideo", &tankRunController::resumeFromVideo);
}

}  // namespace cf
