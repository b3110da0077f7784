/*
 * Checks the hand-over with two frozen cars, a package camera and a follow camera. SetUp builds
 * these, and each test then makes its own hand-over through kit(), or by hand where no cars are
 * needed. The checks read engine, control, body and camera state straight from the components, so
 * a vehicle counts as driven or put away only if all its parts agree.
 */
#include "game/actors/vehicleHandOver.h"

#include <gtest/gtest.h>

#include "engine/core/CoreLog.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Application.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehiclePackage.h"
#include "game/actors/VehicleCamera.h"
#include "game/actors/actorsTesting.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

class HandOverTest : public testing::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // The platform is global state that the input mode test changes, so it is set here and put
        // back in TearDown to keep tests independent.
        Application::setPlatform(RuntimePlatform::Desktop);
        wall("Road", {0, -0.5f, 0}, {200, 1, 200}, 0);
        packageCam = &GameObject::create("CarCam1");
        pkg = packageCam->addComponent<VehiclePackageCamera>();
        followCam = &GameObject::create("VehicleCamera");
        follow = followCam->addComponent<VehicleCamera>();
        carA = &car("CarA", {0, 0.9f, 0});
        carB = &car("CarB", {10, 0.9f, 0});
    }
    void TearDown() override {
        Application::setPlatform(RuntimePlatform::Desktop);
        ActorTest::TearDown();
    }
    GameObject& car(const std::string& name, glm::vec3 at) {
        GameObject& go = GameObject::create(name);
        go.transform().setPosition(at);
        go.addComponent<BoxCollider>()->setSize({1.8f, 0.8f, 4.2f});
        auto* body = go.addComponent<Rigidbody>();
        body->setMass(1000.f);
        // Cars begin frozen, as if put away, so a free body later on shows that a hand-over took
        // place.
        body->setIsKinematic(true);
        go.addComponent<VehicleController>();
        return go;
    }
    // The hand-over as a scene sets it up; `configure` runs before it wakes.
    vehicleHandOver& kit(const std::function<void(vehicleHandOver&)>& configure = {}) {
        GameObject& holder = GameObject::create("Kit");
        // The holder stays inactive while its fields are filled in, so awake sees the finished
        // setup when setActive(true) wakes it.
        holder.setActive(false);
        auto* k = holder.addComponent<vehicleHandOver>();
        k->carCam1 = packageCam;
        k->carCam = pkg;
        k->vehicleCamera = followCam;
        k->vehicle = carA;
        if (configure) configure(*k);
        holder.setActive(true);
        return *k;
    }
    static VehicleController& vc(GameObject* go) { return *go->getComponent<VehicleController>(); }
    static bool kinematic(GameObject* go) { return go->getComponent<Rigidbody>()->isKinematic(); }

    GameObject* packageCam = nullptr;
    VehiclePackageCamera* pkg = nullptr;
    GameObject* followCam = nullptr;
    VehicleCamera* follow = nullptr;
    GameObject* carA = nullptr;
    GameObject* carB = nullptr;
};

// Follows one full exchange: carA is driven first, then carB takes over, and both cameras must
// move along with it.
TEST_F(HandOverTest, ChangingToASecondVehiclePutsTheFirstAway) {
    vehicleHandOver& k = kit();
    EXPECT_EQ(vehicleHandOver::instance.get(), &k);
    k.changeVehicle(carA);
    EXPECT_TRUE(vc(carA).engineRunning);
    EXPECT_TRUE(vc(carA).isPlayerControlled());
    EXPECT_FALSE(kinematic(carA));
    EXPECT_EQ(pkg->target(), &vc(carA));
    EXPECT_EQ(follow->target.get(), &carA->transform());

    k.changeVehicle(carB);
    EXPECT_FALSE(vc(carA).engineRunning);
    EXPECT_FALSE(vc(carA).isPlayerControlled());
    EXPECT_TRUE(kinematic(carA));
    EXPECT_TRUE(vc(carB).engineRunning);
    EXPECT_TRUE(vc(carB).isPlayerControlled());
    EXPECT_FALSE(kinematic(carB));
    EXPECT_EQ(pkg->target(), &vc(carB));
    EXPECT_EQ(follow->target.get(), &carB->transform());
    EXPECT_EQ(k.drivenVehicle(), carB);
}

TEST_F(HandOverTest, WithoutAPackageCameraTheLastHandedOverVehicleIsPutAway) {
    // Clearing carCam makes changeVehicle use driven_ to find the vehicle to put away.
    vehicleHandOver& k = kit([](vehicleHandOver& c) { c.carCam = nullptr; });
    k.changeVehicle(carA);
    k.changeVehicle(carB);
    EXPECT_FALSE(vc(carA).engineRunning);
    EXPECT_TRUE(kinematic(carA));
    EXPECT_TRUE(vc(carB).isPlayerControlled());
}

TEST_F(HandOverTest, StartingFromTheCarShowsTheCamerasAndDrivesTheMainVehicle) {
    // Both cameras are switched off beforehand, so finding them on shows that awake did it. No
    // explicit changeVehicle call is made either.
    packageCam->setActive(false);
    followCam->setActive(false);
    kit([](vehicleHandOver& c) { c.startFromCar = true; });
    EXPECT_TRUE(packageCam->activeSelf());
    EXPECT_TRUE(followCam->activeSelf());
    EXPECT_TRUE(vc(carA).isPlayerControlled());
    EXPECT_FALSE(kinematic(carA));

    vehicleHandOver::instance->EnableDisable_camera(false);
    EXPECT_FALSE(packageCam->activeSelf());
    EXPECT_FALSE(followCam->activeSelf());
    // Starting a level has to do both jobs, showing the cameras again and handing over to carB,
    // while ending it only hides the cameras.
    vehicleHandOver::instance->startCarLevel(carB);
    EXPECT_TRUE(followCam->activeSelf());
    EXPECT_EQ(pkg->target(), &vc(carB));
    vehicleHandOver::instance->endCarLevel();
    EXPECT_FALSE(packageCam->activeSelf());
}

TEST_F(HandOverTest, PutAwayFreezeBrakeAndTuneOperations) {
    vehicleHandOver& k = kit();
    k.changeVehicle(carA);
    k.disableCar(carA);
    EXPECT_FALSE(vc(carA).engineRunning);
    EXPECT_FALSE(vc(carA).isPlayerControlled());
    EXPECT_TRUE(kinematic(carA));

    // carActive takes "active" to mean a free body, so true clears the kinematic flag that
    // disableCar has just set.
    k.carActive(true);
    EXPECT_FALSE(kinematic(carA));
    k.carActive(false);
    EXPECT_TRUE(kinematic(carA));

    // stopThisCar works on the car it is given, here one that was never driven, while
    // changeVehicleSpeed further down acts on the main vehicle.
    k.stopThisCar(carB);
    EXPECT_FLOAT_EQ(vc(carB).brakeInput, 100000000.f);
    EXPECT_FLOAT_EQ(vc(carB).brakeTorque, 100000000.f);

    k.changeVehicleSpeed(2500.f, 90.f);
    EXPECT_FLOAT_EQ(vc(carA).motorTorque, 2500.f);
    EXPECT_FLOAT_EQ(vc(carA).maxSpeed, 90.f);
}

TEST_F(HandOverTest, AnObjectThatIsNoVehicleIsRefusedAndNothingChanges) {
    vehicleHandOver& k = kit();
    k.changeVehicle(carA);
    // The capture begins after the valid hand-over, so only the refused calls below are counted.
    Log::Capture log;
    GameObject& crate = GameObject::create("Crate");
    k.changeVehicle(&crate);
    k.changeVehicle(nullptr);
    k.disableCar(nullptr);
    k.stopThisCar(&crate);
    // Each of the four calls logs one error: two for changeVehicle, with the crate and with null,
    // one for disableCar and one for stopThisCar.
    EXPECT_EQ(log.errorCount(), 4) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.contains("E controller_kit_car.changeVehicle: 'Crate' has no VehicleController"));
    EXPECT_TRUE(vc(carA).isPlayerControlled()) << "the driven vehicle stays driven";
    EXPECT_EQ(pkg->target(), &vc(carA));
}

TEST_F(HandOverTest, TheMainVehicleGetsTheSpeedValueOfTheSelectedGunWhenFirstActive) {
    // The gun is chosen before the kit exists because start reads it once. Index 2 gives 23 + 3 *
    // 2 = 29.
    playerProgress::setCurrentGun(2);
    kit();
    // start runs on the first tick, not when the kit is activated.
    ticks(1);
    EXPECT_FLOAT_EQ(vc(carA).speedValue, 29.f);
    // A freshly built controller supplies the default to compare with, so the check still holds if
    // that default changes.
    EXPECT_FLOAT_EQ(vc(carB).speedValue, VehicleController().speedValue) << "only the main vehicle";
}

TEST_F(HandOverTest, InputModeWaitsForTheSettingsAndPicksKeyboardOnTheDesktopAndMobileOnPhones) {
    struct Row {
        RuntimePlatform platform;
        VehicleControllerType wanted;
        bool logsOne;
    } rows[] = {{RuntimePlatform::Desktop, VehicleControllerType::Keyboard, false},
                {RuntimePlatform::Android, VehicleControllerType::Mobile, true},
                {RuntimePlatform::IPhonePlayer, VehicleControllerType::Mobile, true}};
    for (const Row& r : rows) {
        Application::setPlatform(r.platform);
        Log::Capture log;
        GameObject& holder = GameObject::create("ZKit");
        holder.setActive(false);
        // zCont is what makes awake start the input mode routine. The cameras and the vehicle stay
        // unset, as that routine does not use them.
        holder.addComponent<vehicleHandOver>()->zCont = true;
        holder.setActive(true);
        // With no settings object in the scene, the routine must go on waiting through these
        // ticks.
        ticks(3);
        EXPECT_FALSE(log.contains("I 1")) << "nothing happens before the settings exist";

        GameObject& settingsObject = GameObject::create("Settings");
        // Kept inactive until its starting type is set, so the routine cannot find the settings
        // and choose a mode too early.
        settingsObject.setActive(false);
        auto* settings = settingsObject.addComponent<VehicleSettings>();
        // Starts from a type other than the wanted one, so the check passes only if the routine
        // really wrote its choice.
        settings->controllerType = r.wanted == VehicleControllerType::Keyboard ? VehicleControllerType::Custom
                                                                                : VehicleControllerType::Keyboard;
        settingsObject.setActive(true);
        ticks(2);
        EXPECT_EQ(settings->controllerType, r.wanted) << runtimePlatformName(r.platform);
        EXPECT_EQ(log.contains("I 1"), r.logsOne);
        // Both objects go before the next row, which needs a scene without settings again; the
        // tick lets the removal take effect.
        GameObject::destroy(holder);
        GameObject::destroy(settingsObject);
        ticks(1);
    }
}

}  // namespace
}  // namespace cf
