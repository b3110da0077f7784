/*
 * Runs a small physics scene at a fixed 60 frames a second and checks when the car is put back and
 * when it is left alone. SetUp() builds the scene and lets the undriven car settle; a test then
 * calls takeTheWheel(), which must come before any trouble can count, brings the car into a state
 * by writing its transform or the throttle, and lets seconds() run the frames in which
 * VehicleRecovery::update() reacts.
 */
#include "game/missions/VehicleRecovery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/CoreTesting.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Log.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"

namespace cf {
namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kPi = 3.14159265f;

// Inverse of yawOf(): yaw(90) turns the car from +z to +x, which the tests call east.
glm::quat yaw(float degrees) { return glm::angleAxis(degrees * kPi / 180.f, glm::vec3(0, 1, 0)); }

float yawOf(const Transform& t) { return std::atan2(t.forward().x, t.forward().z) * 180.f / kPi; }

// A road with a marker 40 m ahead of the start, a pond beside it and a wall across it past
// the marker; one car, driven by the player.
class VehicleRecoveryTest : public testing::EngineTest {
public:
    void SetUp() override {
        EngineTest::SetUp();
        Input::reset();
        GameObject& ground = GameObject::create("Road");
        // A slab 1 high centred at -0.5 puts the road surface at height 0.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.addComponent<BoxCollider>()->setSize({200, 1, 200});
        GameObject& pond = GameObject::create("Pond");
        pond.setTag("water");
        pond.transform().setPosition({60, -2.5f, 0});
        pond.transform().setLocalScale({20, 4, 20});
        pond.addComponent<BoxCollider>()->setIsTrigger(true);
        GameObject& wall = GameObject::create("Wall");
        wall.transform().setPosition({0, 1.5f, 50});
        wall.addComponent<BoxCollider>()->setSize({20, 3, 1});

        GameObject& carGo = GameObject::create("Car");
        carGo.transform().setPosition({0, 0.9f, 0});
        carGo.addComponent<BoxCollider>()->setSize({1.8f, 0.8f, 4.2f});
        carGo.addComponent<Rigidbody>()->setMass(1000.f);
        car = carGo.addComponent<VehicleController>();

        marker = &GameObject::create("Marker");
        marker->transform().setPosition({0, 0, 40});
        notice = &GameObject::create("Notice");
        notice->setActive(false);
        GameObject& label = GameObject::create("NoticeText");
        label.transform().setParent(&notice->transform());
        label.addComponent<Text>();

        recovery = GameObject::create("Recovery").addComponent<VehicleRecovery>();
        recovery->vehicles = {Ref<GameObject>(&carGo)};
        recovery->markers = {Ref<GameObject>(marker)};
        recovery->notice = Ref<GameObject>(notice);
        seconds(1.f);  // settle on the wheels before anybody drives
    }
    void TearDown() override { Input::reset(); }

    // Rounded, because a quotient such as 0.1 / kFrame may fall just short of 6 and would lose a
    // frame if cut off.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / kFrame)), kFrame); }
    void throttle(float vertical) {
        InputState s;
        s.offerAxis("Vertical", vertical);
        Input::applyFrame(s, kFrame);
    }
    void takeTheWheel() {
        // The stuck check asks for a running engine, and the 0.2 seconds give update() frames in
        // which to adopt the car and store its starting pose.
        car->startEngine();
        car->setPlayerControl(true);
        seconds(0.2f);
    }
    // Puts the car at the marker facing east, as if it had driven there, and lets it stand.
    void reachTheMarker() {
        // About 1.4 m from the marker's centre, well inside the radius of 8, but far enough off
        // for the 0.5 m tolerance to tell the car's own pose from the marker's position.
        car->transform().setPosition({1.f, 0.9f, 41.f});
        car->transform().setRotation(yaw(90.f));
        seconds(1.f);
    }
    Transform& body() { return car->transform(); }
    std::string noticeText() { return notice->getComponentInChildren<Text>(true)->text; }

    VehicleController* car = nullptr;
    VehicleRecovery* recovery = nullptr;
    GameObject* marker = nullptr;
    GameObject* notice = nullptr;
};

struct TroubleCase {
    const char* what;
    std::function<void(VehicleRecoveryTest&)> cause;
    float within;  // seconds after which it must be back
    const char* says;
    const char* logged;
};

class EveryTrouble : public VehicleRecoveryTest, public ::testing::WithParamInterface<TroubleCase> {};

TEST_P(EveryTrouble, PutsTheCarBackAtTheLastMarker) {
    const TroubleCase& c = GetParam();
    takeTheWheel();
    reachTheMarker();
    const glm::vec3 parked = body().position();
    auto log = Log::capture();
    c.cause(*this);
    float waited = 0.f;
    // Short steps end the wait soon after the recovery, before a cause that still acts, such as
    // the held throttle, can carry the car far.
    while (recovery->recoveries() == 0 && waited < c.within) {
        seconds(0.1f);
        waited += 0.1f;
    }
    ASSERT_EQ(recovery->recoveries(), 1);
    Input::reset();  // hands off: the car stands where it was put
    seconds(1.f);
    glm::vec3 off = body().position() - parked;
    off.y = 0.f;
    EXPECT_LT(glm::length(off), 0.5f) << "back where it stood at the marker";
    EXPECT_GT(body().up().y, 0.95f) << "on its wheels";
    EXPECT_NEAR(yawOf(body()), 90.f, 3.f) << "facing the way it faced there";
    EXPECT_LT(std::abs(car->speed()), 1.f);
    EXPECT_EQ(car->wheelsOnGround(), 4);
    EXPECT_TRUE(notice->activeSelf());
    EXPECT_NE(noticeText().find(c.says), std::string::npos) << noticeText();
    EXPECT_TRUE(log.contains(std::string("I vehicle ") + c.logged + ": back at the last marker"));
    // One second of the notice has already passed, so this goes about a second beyond its end.
    seconds(recovery->noticeSeconds);
    EXPECT_FALSE(notice->activeSelf()) << "the notice goes after a while";
    EXPECT_EQ(recovery->recoveries(), 1) << "once is enough";
}

// The time allowed leaves room over each limit: 3 seconds for the 2 of tipping, 1 for the 0.5 of
// water. The pond case sits at -1, above the fall limit of -3, so the tagged box has to report it;
// the case at x 150 is past the road's edge at 100 and below the limit.
INSTANTIATE_TEST_SUITE_P(
    Table, EveryTrouble,
    ::testing::Values(
        TroubleCase{"OnItsRoof", [](VehicleRecoveryTest& t) { t.body().setRotation(yaw(90.f) * glm::angleAxis(kPi, glm::vec3(0, 0, 1))); },
                    3.f, "Upside down! Back on the road at the last marker", "upside down"},
        TroubleCase{"OnItsSide", [](VehicleRecoveryTest& t) { t.body().setRotation(yaw(90.f) * glm::angleAxis(kPi / 2, glm::vec3(0, 0, 1))); },
                    3.f, "Upside down!", "upside down"},
        TroubleCase{"InThePond", [](VehicleRecoveryTest& t) { t.body().setPosition({60.f, -1.f, 0.f}); }, 1.f, "In the water!", "in the water"},
        TroubleCase{"OutOfTheWorld", [](VehicleRecoveryTest& t) { t.body().setPosition({150.f, -5.f, 0.f}); }, 1.f, "In the water!",
                    "in the water"},
        TroubleCase{"AgainstTheWall", [](VehicleRecoveryTest& t) {
                        // Facing +z, the car first drives about 6 m to the wall, hence 7 seconds
                        // for a limit of 4. It comes to rest still within 8 m of the marker, so
                        // this also shows that the stored pose is not renewed there.
                        t.body().setRotation(yaw(0.f));
                        t.throttle(1.f);
                    }, 7.f, "Stuck!", "stuck"}),
    [](const ::testing::TestParamInfo<TroubleCase>& info) { return std::string(info.param.what); });

TEST_F(VehicleRecoveryTest, BeforeAnyMarkerTheCarGoesBackToWhereThePlayerTookTheWheel) {
    takeTheWheel();
    const glm::vec3 start = body().position();
    const float startYaw = yawOf(body());
    // Over 30 m from the marker, so no marker pose can replace the starting one.
    body().setPosition({10.f, 0.9f, 10.f});
    body().setRotation(yaw(45.f) * glm::angleAxis(kPi, glm::vec3(1, 0, 0)));
    seconds(3.f);
    ASSERT_EQ(recovery->recoveries(), 1);
    seconds(1.f);
    EXPECT_LT(glm::length(glm::vec2(body().position().x - start.x, body().position().z - start.z)), 0.5f);
    EXPECT_NEAR(yawOf(body()), startYaw, 3.f);
}

TEST_F(VehicleRecoveryTest, ACarThatIsOnlyWaitingOrBrieflyTippedOrNotDrivenIsLeftAlone) {
    // Nobody drives it: even on its roof it stays where it lies.
    body().setRotation(glm::angleAxis(kPi, glm::vec3(0, 0, 1)));
    seconds(4.f);
    EXPECT_EQ(recovery->recoveries(), 0);
    body().setRotation(yaw(0.f));
    body().setPosition({0.f, 0.9f, 0.f});
    seconds(1.f);

    takeTheWheel();
    seconds(8.f);  // standing still with the throttle let go: waiting, not stuck
    EXPECT_EQ(recovery->recoveries(), 0);

    throttle(1.f);  // driving freely towards the wall for a while
    seconds(2.f);
    // Proves that the throttle moved the car, so the absence of a recovery means something.
    EXPECT_GT(body().position().z, 5.f);
    throttle(0.f);
    seconds(2.f);

    const glm::vec3 here = body().position();
    // A roll of 81 degrees leaves an up height of about 0.16, under the limit of 0.3.
    body().setRotation(yaw(0.f) * glm::angleAxis(0.9f * kPi / 2, glm::vec3(0, 0, 1)));
    seconds(1.f);  // tipped for a moment, then righted before the limit
    body().setRotation(yaw(0.f));
    body().setPosition(here);
    // Together with the second spent tipped this exceeds the limit of 2, so a timer that kept
    // running after the car was righted would show up here.
    seconds(2.f);
    EXPECT_EQ(recovery->recoveries(), 0);
    EXPECT_FALSE(notice->activeSelf());
}

}  // namespace
}  // namespace cf
