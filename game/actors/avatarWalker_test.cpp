/*
 * Drives avatarWalker with joystick values and checks where the walker goes, which way it faces
 * and what its animation receives. Input goes straight to the input layer and stays held; the
 * walker copies the axes in fixedUpdate and moves and turns in update, so frames must pass before
 * a change shows. The avatar is added on first use, which lets a test place cameras before start()
 * chooses one. Further tests cover stopping the walker and joystickAvatarInput, which writes the
 * same input fields from outside.
 */
#include "game/actors/avatarWalker.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/motion/Animator.h"
#include "engine/physics/CharacterController.h"
#include "engine/platform/Log.h"
#include "engine/render/Camera.h"
#include "game/actors/actorsTesting.h"
#include "game/actors/joystickAvatarInput.h"

namespace cf {
namespace {

class AvatarTest : public testing::ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        ground();
        walker = &GameObject::create("Walker");
        walker->transform().setPosition({0, 1.05f, 0});
        // The controller and the animator have to be on the object before the avatar is, because
        // avatarWalker::awake looks them up once.
        walker->addComponent<CharacterController>();
        animator = walker->addComponent<Animator>();
    }
    avatarWalker& avatar() {
        if (!cc) cc = walker->addComponent<avatarWalker>();
        return *cc;
    }
    Camera& camera(float yaw, bool main) {
        GameObject& go = GameObject::create("Cam");
        if (main) go.setTag("MainCamera");
        go.transform().setPosition({0, 3, -5});
        go.transform().setLocalEulerAngles({15.f, yaw, 0.f});
        return *go.addComponent<Camera>();
    }
    float heading() const { return walker->transform().eulerAngles().y; }
    glm::vec3 pos() const { return walker->transform().position(); }
    float speedParam() const { return animator->getFloat("Speed"); }

    GameObject* walker = nullptr;
    Animator* animator = nullptr;
    avatarWalker* cc = nullptr;
};

TEST_F(AvatarTest, FullForwardWalksAboutOneUnitPerSecondAtFullWalkSpeed) {
    avatar();
    ticks(30);  // settle on the ground
    const glm::vec3 from = pos();
    joystick(0.f, 1.f);
    ticks(120);
    // A frame moves the walker 1 / 60 * (100 / 100) units, 2 over 120 frames. simpleMove reads the
    // same vector as a speed per second and adds only about 0.03, within the tolerance.
    EXPECT_NEAR(pos().z - from.z, 2.f, 0.1f);
    EXPECT_NEAR(pos().x, from.x, 0.01f);
    EXPECT_FLOAT_EQ(speedParam(), 0.2f);
    EXPECT_NEAR(heading(), 0.f, 0.01f) << "no camera: headings are relative to world forward";
}

TEST_F(AvatarTest, LeftShiftRunsFourTimesAsFar) {
    avatar();
    ticks(30);
    const float z0 = pos().z;
    joystick(0.f, 1.f, {KeyCode::LeftShift});
    ticks(60);
    // The run factor scales the vector before either move uses it: 4 / 60 a frame gives 4 units in
    // a second.
    EXPECT_NEAR(pos().z - z0, 4.f, 0.2f);
}

TEST_F(AvatarTest, SpeedParameterFollowsTheInputAmountUpToItsCap) {
    avatar();
    struct Row {
        float h, v, speed;
    } rows[] = {{0.f, 0.2f, 0.1f}, {0.1f, -0.1f, 0.1f}, {0.f, 0.4f, 0.2f}, {0.7f, 0.7f, 0.2f}, {0.f, 0.f, 0.f}};
    // Speed is half the sum of both amounts without their signs, capped at 0.2. So 0.1 and -0.1
    // give 0.2 / 2 = 0.1, while 0.7 and 0.7 would give 0.7 but stay at the cap.
    for (const Row& r : rows) {
        joystick(r.h, r.v);
        ticks(2);
        EXPECT_NEAR(speedParam(), r.speed, 1e-5f) << r.h << "," << r.v;
    }
}

TEST_F(AvatarTest, DiagonalTurnsSixtyThreeDegreesRightOfTheMainCamera) {
    camera(30.f, true);
    avatar();
    ticks(2);
    ASSERT_NE(avatar().orientationCamera(), nullptr);
    // The sideways amount scales a quarter turn, so the heading aimed for is 30 + 90 * 0.7 = 93.
    joystick(0.7f, 0.7f);
    // A turning frame covers a fifth of the angle left. Three of them leave 0.8 * 0.8 * 0.8 = 0.51
    // of the turn, a heading near 45; after 60 more the rest is negligible.
    ticks(3);
    const float early = heading();
    EXPECT_GT(early, 30.f);
    EXPECT_LT(early, 93.f) << "the turn eases in over a few frames";
    ticks(60);
    EXPECT_NEAR(heading(), 93.f, 0.1f);
}

TEST_F(AvatarTest, ForwardFollowsACameraHungUnderATurnedRig) {
    // The on-foot camera's own rotation is only its pitch; the rig above it carries the heading.
    GameObject& rig = GameObject::create("Rig");
    rig.transform().setEulerAngles({0.f, 90.f, 0.f});
    GameObject& eye = GameObject::create("Eye", &rig.transform());
    eye.transform().setLocalEulerAngles({28.f, 0.f, 0.f});
    // Set before the first frame, because start() copies the reference once and does not look at
    // the field again.
    avatar().ExternalCamera = Ref<Camera>(eye.addComponent<Camera>());
    ticks(30);
    const glm::vec3 from = pos();
    joystick(0.f, 1.f);
    ticks(120);
    EXPECT_NEAR(heading(), 90.f, 0.1f);
    EXPECT_GT(pos().x - from.x, 1.5f) << "walks the way the camera looks: +x";
    EXPECT_NEAR(pos().z, from.z, 0.3f) << "only while the turn eases in";
}

TEST_F(AvatarTest, PullingBackFacesTheCameraAndWalksTowardsIt) {
    camera(0.f, true);
    avatar();
    ticks(30);
    const float z0 = pos().z;
    joystick(0.f, -1.f);
    ticks(120);
    EXPECT_NEAR(heading(), 180.f, 0.5f);
    EXPECT_LT(pos().z, z0 - 1.5f) << "towards the camera, which stands at -z";
    // Sideways while pulled back is mirrored: 180 - 90.
    joystick(1.f, -0.5f);
    ticks(120);
    // For the heading just the sign of the backward amount counts, so -0.5 turns the walker as far
    // as -1 would.
    EXPECT_NEAR(heading(), 90.f, 0.5f);
}

TEST_F(AvatarTest, ExternalCameraUnlessTheMainCameraIsWanted) {
    Camera& external = camera(-90.f, false);
    camera(45.f, true);
    avatar().ExternalCamera = &external;
    avatar().useMainCamera = false;
    ticks(2);
    EXPECT_EQ(avatar().orientationCamera(), &external);
    joystick(0.f, 1.f);
    ticks(80);
    // The camera's yaw of -90 is the same heading as 270, the form in which eulerAngles gives it
    // here.
    EXPECT_NEAR(heading(), 270.f, 0.5f);
}

TEST_F(AvatarTest, TheMainCameraWinsOverTheExternalOne) {
    Camera& external = camera(-90.f, false);
    Camera& main = camera(45.f, true);
    avatar().ExternalCamera = &external;
    ticks(2);
    // start() takes ExternalCamera first and then overwrites it with the main camera, since
    // useMainCamera is left on.
    EXPECT_EQ(avatar().orientationCamera(), &main);
}

TEST_F(AvatarTest, ReleasingStopsTheWalkAndKeepsTheHeading) {
    avatar();
    joystick(1.f, 0.f);
    ticks(80);
    const float turned = heading();
    EXPECT_NEAR(turned, 90.f, 0.5f);
    EXPECT_TRUE(avatar().simpMoveBool);
    joystick(0.f, 0.f);
    ticks(1);
    const glm::vec3 stopped = pos();
    ticks(30);
    EXPECT_FLOAT_EQ(speedParam(), 0.f);
    EXPECT_FALSE(avatar().simpMoveBool);
    // With both axes at zero update() returns before turn(), so the rotation is not touched and
    // needs no wider tolerance.
    EXPECT_FLOAT_EQ(heading(), turned);
    EXPECT_NEAR(pos().x, stopped.x, 1e-4f);
    EXPECT_NEAR(pos().z, stopped.z, 1e-4f);
    joystick(0.f, 1.f);
    ticks(1);
    EXPECT_TRUE(avatar().simpMoveBool) << "moved again";
}

TEST_F(AvatarTest, StopPlayerHaltsInPlaceAndIgnoresTheJoystickUntilEnabled) {
    avatar();
    ticks(30);
    joystick(0.f, 1.f);
    ticks(30);
    // The joystick stays held forward, so it is the disabled component that keeps the walker
    // still, and enabling it is enough to make it walk on.
    avatar().stopPlayer();
    EXPECT_FALSE(avatar().enabled());
    EXPECT_FLOAT_EQ(speedParam(), 0.f);
    EXPECT_EQ(avatar().motion(), glm::vec3(0.f));
    const glm::vec3 stopped = pos();
    ticks(60);
    EXPECT_NEAR(glm::distance(pos(), stopped), 0.f, 1e-4f);
    EXPECT_FLOAT_EQ(speedParam(), 0.f);

    avatar().setEnabled(true);
    ticks(60);
    EXPECT_GT(pos().z, stopped.z + 0.8f);
}

// A walker put away earlier (stopped, then hidden) is stopped again whenever another one
// takes over: it stays quiet and still, without asking the engine to move a hidden controller.
TEST_F(AvatarTest, StopPlayerOnAHiddenWalkerLeavesItStillAndLogsNoError) {
    avatar();
    ticks(2);
    avatar().stopPlayer();
    walker->setActive(false);
    const glm::vec3 hidden = pos();
    auto log = Log::capture();
    avatar().stopPlayer();
    // Error lines start with "E ". For an object that is not active in the hierarchy stopPlayer
    // skips the moves, yet it still disables the component and zeroes Speed.
    for (const std::string& line : log.lines()) EXPECT_FALSE(line.starts_with("E ")) << line;
    EXPECT_FALSE(avatar().enabled());
    EXPECT_FLOAT_EQ(speedParam(), 0.f);

    walker->setActive(true);
    // Showing the object does not undo the stop; the component has to be enabled as well.
    avatar().setEnabled(true);
    joystick(0.f, 1.f);
    ticks(60);
    EXPECT_GT(pos().z, hidden.z + 0.8f) << "the walker no longer walks once back in play";
}

TEST_F(AvatarTest, CompanionCopiesTheJoystickEveryPhysicsStep) {
    auto* companion = walker->addComponent<joystickAvatarInput>();
    avatar().stopPlayer();  // the avatar itself no longer reads the axes
    joystick(-0.5f, 0.25f);
    ticks(3);
    EXPECT_TRUE(companion->enabled());
    // The stopped avatar's own fixedUpdate no longer runs, so these values must have come from the
    // companion.
    EXPECT_FLOAT_EQ(avatar().inputRotate, -0.5f);
    EXPECT_FLOAT_EQ(avatar().inputMove, 0.25f);
}

TEST_F(AvatarTest, CompanionWithoutAnAvatarSaysSoAndSwitchesOff) {
    Log::Capture log;
    GameObject& lone = GameObject::create("Lone");
    auto* companion = lone.addComponent<joystickAvatarInput>();
    joystick(1.f, 1.f);
    ticks(3);
    // Having no avatar to feed, the companion is expected to leave an information line and disable
    // itself.
    EXPECT_TRUE(log.contains("I  'Character_Controller' not found"));
    EXPECT_FALSE(companion->enabled());
}

}  // namespace
}  // namespace cf
