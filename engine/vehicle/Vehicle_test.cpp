#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/CoreTesting.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputState.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleAIDriver.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/VehiclePackage.h"

namespace cf {
namespace {

constexpr float kFrame = 1.f / 60.f;

class VehicleTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::reset();
        GameObject& ground = GameObject::create("Road");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>()->setSize({400, 1, 400});
    }
    VehicleController& car(glm::vec3 at = {0, 0.9f, 0}) {
        GameObject& go = GameObject::create("Car");
        go.transform().setPosition(at);
        go.addComponent<BoxCollider>()->setSize({1.8f, 0.8f, 4.2f});
        go.addComponent<Rigidbody>()->setMass(1000.f);
        return *go.addComponent<VehicleController>();
    }
    void axes(float vertical, float horizontal) {
        InputState s;
        s.offerAxis("Vertical", vertical);
        s.offerAxis("Horizontal", horizontal);
        Input::applyFrame(s, kFrame);
    }
    void drive(float seconds) { frames(static_cast<int>(seconds / kFrame), kFrame); }
};

TEST_F(VehicleTest, PlayerThrottleDrivesForwardAndSteeringRightTurnsTowardsPlusX) {
    VehicleController& c = car();
    drive(1.f);  // settle on the suspension
    EXPECT_EQ(c.wheelsOnGround(), 4);
    c.startEngine();
    c.setPlayerControl(true);
    axes(1.f, 0.f);
    drive(3.f);
    const glm::vec3 p = c.transform().position();
    EXPECT_GT(p.z, 5.f);
    EXPECT_NEAR(p.x, 0.f, 0.5f);
    EXPECT_GT(c.speed(), 20.f);
    axes(1.f, 1.f);
    drive(2.f);
    EXPECT_GT(c.transform().position().x, p.x + 2.f) << "steering right turns towards +x";
}

TEST_F(VehicleTest, TheSteeringLockFallsWithSpeed) {
    VehicleController& c = car();
    struct Case { float kmh, degrees; };
    for (const Case k : {Case{0.f, 32.f}, Case{20.f, 32.f}, Case{-15.f, 32.f}, Case{60.f, 32.f * 0.7f},
                         Case{100.f, 32.f * 0.4f}, Case{180.f, 32.f * 0.4f}, Case{-100.f, 32.f * 0.4f}})
        EXPECT_NEAR(c.steerLockAt(k.kmh), k.degrees, 1e-3f) << k.kmh << " km/h";
    c.highSpeedLockAt = c.fullLockSpeed;  // a degenerate range steps instead of dividing by zero
    EXPECT_FLOAT_EQ(c.steerLockAt(19.f), 32.f);
    EXPECT_FLOAT_EQ(c.steerLockAt(21.f), 32.f * 0.4f);
}

// Full right on the keys at a crawl and at speed: the wheels take the whole lock only while slow,
// and a fast car still turns, without the tyres giving up.
TEST_F(VehicleTest, AFastCarAtFullInputGetsLessLockThanASlowOne) {
    VehicleController& c = car({0.f, 0.9f, -150.f});
    c.startEngine();
    c.setPlayerControl(true);
    drive(1.f);
    axes(1.f, 1.f);
    drive(0.5f);
    ASSERT_LT(c.speed(), 20.f);
    EXPECT_NEAR(c.steerAngle(), c.maxSteerAngle, 1e-3f) << "crawling: full lock";
    axes(1.f, 0.f);
    for (int k = 0; k < 900 && c.speed() < 80.f; ++k) drive(kFrame);
    ASSERT_GE(c.speed(), 80.f);
    const float yaw0 = std::atan2(c.transform().forward().x, c.transform().forward().z);
    axes(0.f, 1.f);
    drive(kFrame);
    EXPECT_NEAR(c.steerAngle(), c.steerLockAt(c.speed()), 0.5f);
    EXPECT_LT(c.steerAngle(), 0.75f * c.maxSteerAngle) << "at " << c.speed() << " km/h";
    drive(0.5f);
    const float yaw1 = std::atan2(c.transform().forward().x, c.transform().forward().z);
    EXPECT_GT(yaw1 - yaw0, 0.1f) << "the fast car still turns right";
    EXPECT_EQ(c.wheelsOnGround(), 4);
    axes(0.f, -1.f);
    drive(kFrame);
    EXPECT_LT(c.steerAngle(), 0.f) << "and left";
}

TEST_F(VehicleTest, AStoppedEngineWithoutControlIgnoresInput) {
    VehicleController& c = car();
    drive(1.f);
    const glm::vec3 rest = c.transform().position();
    axes(1.f, 1.f);
    drive(3.f);
    EXPECT_LT(glm::length(c.transform().position() - rest), 0.1f);
    c.setPlayerControl(true);  // control without an engine: still no drive
    drive(2.f);
    EXPECT_LT(glm::length(c.transform().position() - rest), 0.1f);
}

TEST_F(VehicleTest, AHugeBrakeStopsTheCarOnItsWheels) {
    VehicleController& c = car();
    c.startEngine();
    c.setPlayerControl(true);
    c.speedValue = 30.f;
    axes(1.f, 0.f);
    drive(5.f);
    ASSERT_GT(c.speed(), 40.f);
    c.setPlayerControl(false);
    c.setInputs(0.f, 0.f);
    c.brakeInput = 100000000.f;
    c.brakeTorque = 100000000.f;
    drive(4.f);
    EXPECT_LT(std::abs(c.speed()), 1.f);
    EXPECT_GT(glm::dot(c.transform().up(), glm::vec3(0, 1, 0)), 0.95f) << "not flipped";
}

TEST_F(VehicleTest, AKinematicBodyStaysPut) {
    VehicleController& c = car();
    drive(1.f);
    c.gameObject().getComponent<Rigidbody>()->setIsKinematic(true);
    const glm::vec3 rest = c.transform().position();
    c.startEngine();
    c.setPlayerControl(true);
    axes(1.f, 0.f);
    drive(2.f);
    EXPECT_LT(glm::length(c.transform().position() - rest), 1e-3f);
}

TEST_F(VehicleTest, TheAiDriverFollowsItsWaypointsToTheEnd) {
    VehicleController& c = car();
    c.startEngine();
    GameObject& route = GameObject::create("Route");
    for (glm::vec3 p : {glm::vec3(0, 0, 25), glm::vec3(20, 0, 45), glm::vec3(40, 0, 45)})
        GameObject::create("wp", &route.transform()).transform().setPosition(p);
    auto* ai = c.gameObject().addComponent<VehicleAIDriver>();
    ai->waypointsParent = Ref<GameObject>(&route);
    ai->targetSpeed = 10.f;
    drive(20.f);
    EXPECT_TRUE(ai->finished());
    EXPECT_LT(glm::length(c.transform().position() - glm::vec3(40, c.transform().position().y, 45)), 8.f);
}

TEST_F(VehicleTest, PackageCameraFollowsItsTargetAndSettingsRegister) {
    VehicleController& c = car();
    GameObject& camObj = GameObject::create("PackageCamera");
    auto* cam = camObj.addComponent<VehiclePackageCamera>();
    EXPECT_EQ(cam->target(), nullptr);
    cam->setTarget(&c);
    EXPECT_EQ(cam->target(), &c);
    drive(3.f);
    const glm::vec3 behind = c.transform().position() - c.transform().forward() * cam->distance;
    EXPECT_LT(glm::length(camObj.transform().position() - behind - glm::vec3(0, cam->height, 0)), 1.f);

    EXPECT_EQ(VehicleSettings::instance(), nullptr);
    auto* settings = GameObject::create("VehicleSettings").addComponent<VehicleSettings>();
    EXPECT_EQ(VehicleSettings::instance(), settings);
    GameObject::destroy(settings->gameObject());
    frame();
    EXPECT_EQ(VehicleSettings::instance(), nullptr);
    GameObject::destroy(c.gameObject());
    frame();
    EXPECT_EQ(cam->target(), nullptr) << "a destroyed vehicle is no target";
}

}  // namespace
}  // namespace cf

namespace cf {
namespace {

// A heavy vehicle of a fire engine's size and pull, and walls to meet.
class HeavyVehicleTest : public VehicleTest {
protected:
    VehicleController& engine() {
        GameObject& go = GameObject::create("Engine");
        go.transform().setPosition({0, 1.0f, 0});
        auto* box = go.addComponent<BoxCollider>();
        box->setSize({2.4f, 1.6f, 7.2f});
        box->setCenter({0, 0.3f, 0});
        go.addComponent<Rigidbody>()->setMass(2400.f);
        auto& c = *go.addComponent<VehicleController>();
        c.motorTorque = 9000.f;
        c.lowGearPull = 0.7f;
        c.brakeTorque = 24000.f;
        c.maxSteerAngle = 34.f;
        c.crawlSteerAngle = 55.f;
        c.steerGrip = 0.8f;
        c.coastBrake = 0.2f;
        c.wheelRadius = 0.45f;
        c.wheelPositions = {{-1.05f, -0.2f, 2.4f}, {1.05f, -0.2f, 2.4f}, {-1.05f, -0.2f, -2.3f}, {1.05f, -0.2f, -2.3f}};
        drive(1.f);  // on its wheels
        c.startEngine();
        c.setPlayerControl(true);
        return c;
    }
    // A long wall across the way ahead, turned `yaw` degrees from square.
    void wallAhead(float yaw, float z = 12.f) {
        GameObject& wall = GameObject::create("Wall");
        wall.transform().setPosition({0, 5, z});
        wall.transform().setEulerAngles({0, yaw, 0});
        wall.addComponent<BoxCollider>()->setSize({80, 10, 1});
    }
};

TEST_F(HeavyVehicleTest, NosedIntoAWallItBacksOutAtTheFirstTry) {
    wallAhead(30.f, 14.f);
    VehicleController& c = engine();
    axes(1.f, 0.5f);  // full throttle, steering into the wall
    drive(4.f);
    ASSERT_LT(std::abs(c.speed()), 2.f) << "pressed against the wall";
    const glm::vec3 stuck = c.transform().position();
    axes(-1.f, 0.f);
    drive(1.5f);
    EXPECT_GT(glm::length(c.transform().position() - stuck), 3.f) << "out in a second and a half";
    EXPECT_LT(c.speed(), -12.f);
    drive(3.f);
    EXPECT_NEAR(c.speed(), -25.f, 1.5f) << "reverse tops out at a pace a driver can steer";
}

// Pedals the other way round from the way it rolls: each brakes it first, then drives.
TEST_F(HeavyVehicleTest, EitherPedalAgainstTheWayItRollsBrakesBeforeItDrives) {
    VehicleController& c = engine();
    struct Pedal {
        float roll, press;  // the Vertical axis that gets it rolling, then the one pressed
    };
    for (const Pedal p : {Pedal{-1.f, 1.f}, Pedal{1.f, -1.f}}) {
        SCOPED_TRACE(p.roll);
        axes(p.roll, 0.f);
        drive(1.5f);
        const float rolling = c.speed();
        ASSERT_GT(std::abs(rolling), 15.f);
        axes(p.press, 0.f);
        drive(1.2f);
        EXPECT_GT(c.speed() * p.press, 0.f) << "stopped and under way the other way within 1.2 s, from " << rolling;
        axes(0.f, 0.f);
        drive(3.f);
    }
}

// Let go of both pedals at speed: the player's engine slows as one in gear does, and a driver
// other than the player (the autopilot, traffic) rolls on as it always did.
TEST_F(HeavyVehicleTest, LetGoTheDriversEngineSlowsByItsCoastBrakeAndNoOtherDriversDoes) {
    struct Case {
        float coastBrake;
        bool player;
        float leastDrop, mostDrop;  // km/h lost in the 3 s after letting go
    };
    // A quarter of g for 3 s is 26 km/h, less the moment the key takes to come back.
    for (const Case k : {Case{0.25f, true, 20.f, 30.f}, Case{0.f, true, 0.f, 5.f}, Case{0.25f, false, 0.f, 5.f}}) {
        SCOPED_TRACE(std::to_string(k.coastBrake) + (k.player ? " player" : " other"));
        VehicleController& c = engine();
        c.coastBrake = k.coastBrake;
        c.setPlayerControl(k.player);
        if (k.player) axes(1.f, 0.f);
        else c.setInputs(1.f, 0.f);
        drive(5.f);
        const float flatOut = c.speed();
        ASSERT_GT(flatOut, 50.f);
        if (k.player) axes(0.f, 0.f);
        else c.setInputs(0.f, 0.f);
        drive(3.f);
        EXPECT_GE(flatOut - c.speed(), k.leastDrop) << "from " << flatOut << " to " << c.speed();
        EXPECT_LE(flatOut - c.speed(), k.mostDrop) << "from " << flatOut << " to " << c.speed();
        GameObject::destroyImmediate(c.gameObject());
    }
}

TEST_F(HeavyVehicleTest, MeetingAWallAtAnAngleItSlidesAlongIt) {
    for (const float yaw : {40.f, 55.f, 70.f}) {
        SCOPED_TRACE(yaw);
        wallAhead(yaw);
        VehicleController& c = engine();
        axes(1.f, 0.f);
        drive(5.f);
        EXPECT_GT(c.speed(), 15.f) << "still under way along the wall";
        EXPECT_GT(c.transform().position().z, 12.f) << "and past where it met it";
        axes(0.f, 0.f);
        GameObject::destroyImmediate(c.gameObject());
        GameObject::destroyImmediate(*GameObject::find("Wall"));
    }
}

// A parked (kinematic) car keeps its wheels' last contacts instead of casting again; whatever
// comes or goes under its wheels must still be seen on the next step.
TEST_F(VehicleTest, ParkedCarKeepsItsWheelRaysButSeesWhatComesAndGoesUnderThem) {
    struct Case {
        const char* what;
        bool body;     // a kinematic body rather than a plain static collider
        bool destroy;  // leaves by being destroyed rather than moved away
    };
    const Case cases[] = {
        {"static collider moved", false, false},
        {"static collider destroyed", false, true},
        {"kinematic body moved", true, false},
        {"kinematic body destroyed", true, true},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // High enough that the wheels hang free above the road.
        VehicleController& c = car({static_cast<float>(n++) * 20.f, 2.f, 0.f});
        c.gameObject().getComponent<Rigidbody>()->setIsKinematic(true);
        drive(0.1f);
        EXPECT_EQ(c.wheelsOnGround(), 0);
        const uint64_t kept = c.wheelRaysReused();
        drive(0.1f);
        EXPECT_GT(c.wheelRaysReused(), kept) << "a car standing still casts its rays again";

        GameObject& block = GameObject::create("Block");
        const glm::vec3 under = c.transform().position() - glm::vec3(0, 1.f, 0);
        block.transform().setPosition(under);
        block.addComponent<BoxCollider>()->setSize({3, 0.6f, 5});
        if (k.body) block.addComponent<Rigidbody>()->setIsKinematic(true);
        drive(0.05f);
        EXPECT_EQ(c.wheelsOnGround(), 4) << "a block pushed under the wheels";
        drive(0.1f);
        EXPECT_EQ(c.wheelsOnGround(), 4);

        if (k.destroy) GameObject::destroyImmediate(block);
        else block.transform().setPosition(under + glm::vec3(0, 0, 30.f));
        drive(0.05f);
        EXPECT_EQ(c.wheelsOnGround(), 0) << "the block is gone from under the wheels";
    }
}

// A body moving under a parked car's wheel hits its rays only while it is there.
TEST_F(VehicleTest, ParkedCarWheelsFollowABodyPassingUnderThem) {
    VehicleController& c = car({0.f, 2.f, 0.f});
    c.gameObject().getComponent<Rigidbody>()->setIsKinematic(true);
    GameObject& slab = GameObject::create("Slab");
    slab.addComponent<BoxCollider>()->setSize({3, 0.6f, 1.f});
    slab.addComponent<Rigidbody>()->setIsKinematic(true);
    // Slides from in front of the car to behind it, a little every frame.
    int most = 0, frontSeen = 0;
    for (int i = 0; i <= 60; ++i) {
        slab.transform().setPosition({0.f, 1.f, 4.f - static_cast<float>(i) * (8.f / 60.f)});
        drive(kFrame);
        most = std::max(most, c.wheelsOnGround());
        if (c.wheelsOnGround() > 0) ++frontSeen;
    }
    EXPECT_EQ(most, 2) << "one axle at a time: the slab is shorter than the wheelbase";
    EXPECT_GT(frontSeen, 0);
    drive(0.1f);
    EXPECT_EQ(c.wheelsOnGround(), 0);
}

// The wheels meet whatever shape carries them: a car settles at the same height on a box
// platform, on the same box turned, and on a round platform of the same height.
TEST_F(VehicleTest, ACarRestsAtTheSameHeightOnBoxesAndOnOtherShapes) {
    struct Case {
        const char* what;
        float yaw;  // degrees; the box platforms only
        bool round;
    };
    const Case cases[] = {{"box", 0.f, false}, {"turned box", 35.f, false}, {"round platform", 0.f, true}};
    std::vector<VehicleController*> cars;
    float x = -60.f;
    for (const Case& k : cases) {
        GameObject& platform = GameObject::create(k.what);
        platform.transform().setPosition({x, 0.f, 0.f});
        if (k.round) {
            platform.transform().setLocalScale({16.f, 0.5f, 16.f});  // 1 high, top at 0.5
            platform.addComponent<MeshCollider>()->setPrimitive(PrimitiveType::Cylinder);
        } else {
            platform.transform().setRotation(glm::angleAxis(glm::radians(k.yaw), glm::vec3(0, 1, 0)));
            platform.addComponent<BoxCollider>()->setSize({10.f, 1.f, 10.f});
        }
        cars.push_back(&car({x, 1.6f, 0.f}));
        x += 30.f;
    }
    drive(2.f);
    const float flat = cars[0]->transform().position().y;
    EXPECT_GT(flat, 0.9f) << "the car stands on the platform, not on the road below";
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(cars[i]->wheelsOnGround(), 4);
        EXPECT_NEAR(cars[i]->transform().position().y, flat, 0.003f);
        EXPECT_NEAR(cars[i]->transform().position().x, -60.f + 30.f * static_cast<float>(i), 0.01f);
    }
}

}  // namespace
}  // namespace cf

namespace cf {
namespace {

// The player on the keyboard: the keys go through the input layer's ramp, one frame at a time.
class KeyDrivenTest : public HeavyVehicleTest {
protected:
    void keys(std::initializer_list<KeyCode> held) {
        InputState s;
        for (KeyCode k : held) s.holdKey(k);
        Input::applyFrame(s, kFrame);
        frames(1, kFrame);
    }
    // Seconds of holding `held` until `done` says so, or -1 after `limit` seconds.
    template <class Done>
    float holdUntil(std::initializer_list<KeyCode> held, float limit, Done done) {
        for (float t = kFrame; t <= limit; t += kFrame) {
            keys(held);
            if (done()) return t;
        }
        return -1.f;
    }
    static float yawOf(const VehicleController& c) {
        const glm::vec3 f = c.transform().forward();
        return std::atan2(f.x, f.z);
    }
};

TEST_F(KeyDrivenTest, UpGetsTheEngineUnderWayAtOnceAndDownStopsItShort) {
    VehicleController& c = engine();
    const float to5 = holdUntil({KeyCode::UpArrow}, 3.f, [&] { return c.speed() >= 5.f; });
    const float to20 = holdUntil({KeyCode::UpArrow}, 3.f, [&] { return c.speed() >= 20.f; });
    EXPECT_GT(to5, 0.f);
    EXPECT_LE(to5, 0.4f) << "walking pace within a few tenths of the key going down";
    EXPECT_GT(to20, 0.f);
    EXPECT_LE(to5 + to20, 1.2f) << "20 km/h within a second or so";
    ASSERT_GT(holdUntil({KeyCode::UpArrow}, 6.f, [&] { return c.speed() >= 40.f; }), 0.f);

    const float from = c.speed();
    float early = 0.f, mostTilt = 0.f;
    const float stop = holdUntil({KeyCode::DownArrow}, 4.f, [&] {
        mostTilt = std::max(mostTilt, 1.f - c.transform().up().y);
        if (early == 0.f && c.speed() < from - 6.f) early = 1.f;
        return c.speed() < 1.f;
    });
    EXPECT_GT(stop, 0.f);
    EXPECT_LE(stop, 1.4f) << "stopped from " << from << " km/h";
    EXPECT_LT(mostTilt, 0.01f) << "it stays level on its wheels while it stops";
    EXPECT_EQ(c.wheelsOnGround(), 4);
}

// The low gear helps from a standstill only: at speed the engine pulls as it always did, so a
// flat-out engine is no more eager on the keys than before.
TEST_F(KeyDrivenTest, TheLowGearPullsHardFromAStandstillAndFadesOutBySpeed) {
    VehicleController& c = engine();
    const float g = 2400.f * 9.81f;
    struct Case { float kmh, pull; };
    for (const Case k : {Case{0.f, 0.7f * g}, Case{-10.f, 0.7f * g + (9000.f - 0.7f * g) / 3.f},
                         Case{15.f, (0.7f * g + 9000.f) / 2.f}, Case{30.f, 9000.f}, Case{90.f, 9000.f}})
        EXPECT_NEAR(c.pullAt(k.kmh), k.pull, 1.f) << k.kmh << " km/h";
    c.lowGearPull = 0.f;
    EXPECT_FLOAT_EQ(c.pullAt(0.f), 9000.f) << "no low gear: the plain pull";
    c.lowGearPull = 0.1f;
    EXPECT_FLOAT_EQ(c.pullAt(0.f), 9000.f) << "a low gear weaker than the engine changes nothing";
}

TEST_F(KeyDrivenTest, AtWalkingPaceItTurnsTightEnoughToLeaveAJunctionOnTheRoad) {
    VehicleController& c = engine();
    struct Case { float kmh, degrees; };
    // From 30 km/h on the tyres' grip (0.8 g over a 4.7 m wheelbase) caps the lock.
    for (const Case k : {Case{0.f, 55.f}, Case{8.f, 55.f}, Case{-5.f, 55.f}, Case{14.f, 44.5f}, Case{20.f, 34.f},
                         Case{40.f, 16.63f}, Case{60.f, 7.57f}, Case{-60.f, 7.57f}})
        EXPECT_NEAR(c.steerLockAt(k.kmh), k.degrees, 1e-2f) << k.kmh << " km/h";

    // Creep at walking pace with full left lock; the radius is the speed over the turn rate.
    ASSERT_GT(holdUntil({KeyCode::UpArrow}, 3.f, [&] { return c.speed() >= 6.f; }), 0.f);
    auto creepLeft = [&] {
        if (c.speed() < 6.f) keys({KeyCode::LeftArrow, KeyCode::UpArrow});
        else keys({KeyCode::LeftArrow});
    };
    for (int k = 0; k < 60; ++k) creepLeft();
    const float yaw0 = yawOf(c);
    float metres = 0.f;
    glm::vec3 last = c.transform().position();
    for (int k = 0; k < 120; ++k) {
        creepLeft();
        metres += glm::length(c.transform().position() - last);
        last = c.transform().position();
    }
    const float turned = std::abs(std::remainder(yawOf(c) - yaw0, 6.2831853f));
    ASSERT_GT(turned, 0.1f);
    EXPECT_LT(metres / turned, 4.8f) << "turning radius at " << c.speed() << " km/h";
    EXPECT_EQ(c.wheelsOnGround(), 4);
}

// A press of Left at town speed: the engine turns as tight as its tyres hold and no tighter, so
// it goes where it points instead of swinging round and sliding on.
TEST_F(KeyDrivenTest, FullLockAtTownSpeedTurnsAsTightAsTheTyresHold) {
    VehicleController& c = engine();
    auto* body = c.gameObject().getComponent<Rigidbody>();
    ASSERT_GT(holdUntil({KeyCode::UpArrow}, 8.f, [&] { return c.speed() >= 40.f; }), 0.f);
    const float yaw0 = yawOf(c);
    float mostSlip = 0.f;
    float slowest = c.speed();
    for (int k = 0; k < 45; ++k) {
        keys({KeyCode::LeftArrow});
        const glm::vec3 v = body->velocity();
        const glm::vec3 f = c.transform().forward();
        if (glm::length(glm::vec2(v.x, v.z)) > 1.f)
            mostSlip = std::max(mostSlip, std::abs(std::remainder(std::atan2(v.x, v.z) - std::atan2(f.x, f.z), 6.2831853f)));
        slowest = std::min(slowest, c.speed());
    }
    const float turned = std::abs(std::remainder(yawOf(c) - yaw0, 6.2831853f));
    EXPECT_GT(turned, 0.25f) << "it still turns: 15 degrees and more in three quarters of a second";
    EXPECT_LT(turned, 1.1f) << "not swung round";
    EXPECT_LT(mostSlip, 0.1f) << "the tyres hold: it goes the way it points";
    EXPECT_GT(slowest, 25.f) << "the turn does not scrub the speed off";
    EXPECT_EQ(c.wheelsOnGround(), 4);
}

// Full lock held while picking up speed out of a turn: the lock eases off as it speeds up and
// the engine stays on its four wheels.
TEST_F(KeyDrivenTest, FullLockWhileSpeedingUpStaysOnItsWheels) {
    VehicleController& c = engine();
    float mostTilt = 0.f;
    int fewestWheels = 4;
    for (int k = 0; k < 240; ++k) {
        keys({KeyCode::UpArrow, KeyCode::RightArrow});
        mostTilt = std::max(mostTilt, 1.f - c.transform().up().y);
        fewestWheels = std::min(fewestWheels, c.wheelsOnGround());
    }
    EXPECT_GT(c.speed(), 15.f);
    EXPECT_LT(mostTilt, 0.05f);
    EXPECT_GE(fewestWheels, 3);
}

}  // namespace
}  // namespace cf
