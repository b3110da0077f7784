/*
 * Runs the vehicle and on-foot cameras frame by frame in a small engine scene and compares their
 * poses with geometry worked out by hand. The fixture builds a vehicle and a camera bound to it; a
 * test then moves the target or adds walls, pumps frames of a sixtieth of a second and reads the
 * camera's world pose. Chase view distances are measured from an anchor above the vehicle, not
 * from its origin. Walls sit on a layer of their own, so a camera reacts to them once its
 * line-of-sight mask includes that layer.
 */
#include "game/actors/VehicleCamera.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/CoreLog.h"
#include "engine/physics/Physics.h"
#include "game/actors/SmoothFollow.h"
#include "game/actors/secondVehicleCamera.h"
#include "game/actors/actorsTesting.h"
#include "game/actors/smoothFollowPosition.h"
#include "game/actors/cameraWallGuard.h"
#include "game/actors/viewStops.h"
#include "game/actors/followMath.h"

namespace cf {
namespace {

constexpr int kWallLayer = 9;

class FollowCameraTest : public testing::ActorTest {
protected:
    // A vehicle at the origin facing +z, with child 1 holding `views` view points.
    Transform& vehicle(int views) {
        GameObject& car = GameObject::create("Car");
        // Body takes child index 0, so that the view points land under child 1, where the camera
        // looks for them.
        GameObject::create("Body", &car.transform());
        GameObject& points = GameObject::create("Views", &car.transform());
        for (int i = 0; i < views; ++i) {
            GameObject& p = GameObject::create("View" + std::to_string(i), &points.transform());
            // Each point gets its own place and heading, for example view 2 at (3, 2, -3) turned
            // 60 degrees, so that mixed-up slots show.
            p.transform().setLocalPosition({static_cast<float>(i) + 1.f, 2.f, -3.f});
            p.transform().setLocalEulerAngles({10.f, 30.f * static_cast<float>(i), 0.f});
        }
        return car.transform();
    }
    template <class C = VehicleCamera>
    C& camera(Transform& target, size_t slots) {
        GameObject& go = GameObject::create("DriveCam");
        // Inactive during setup, so that the target and the number of slots are in place before
        // the component first runs on an active object. The slots themselves start empty.
        go.setActive(false);
        C* cam = go.addComponent<C>();
        cam->target = &target;
        cam->cameraSwitchView.resize(slots);
        go.setActive(true);
        return *cam;
    }
    static glm::vec3 pos(const Component& c) { return c.transform().position(); }
};

TEST_F(FollowCameraTest, ChaseViewSitsBehindAndAboveAtItsPitch) {
    Transform& car = vehicle(0);
    VehicleCamera& cam = camera(car, 0);
    ticks(2);
    // The anchor is one unit above the vehicle's origin here. At 5 units and 20 degrees the camera
    // belongs at y = 1 + 5 * sin 20 = 2.71 and z = -5 * cos 20 = -4.70.
    const glm::vec3 anchor = car.position() + glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::distance(pos(cam), anchor), 5.f, 1e-3f);
    EXPECT_NEAR(cam.transform().eulerAngles().x, 20.f, 1e-3f);
    EXPECT_LT(pos(cam).z, 0.f);
    EXPECT_GT(pos(cam).y, anchor.y) << "pitched down at the car from above";
}

TEST_F(FollowCameraTest, ChaseViewYawFollowsTheVehicleSmoothly) {
    Transform& car = vehicle(0);
    VehicleCamera& cam = camera(car, 0);
    // This offset is added to the vehicle's heading: 80 + 10 gives the 90 degrees expected at the
    // end.
    cam.yRotation = 10.f;
    ticks(2);
    const float before = cam.transform().eulerAngles().y;
    car.setEulerAngles({0.f, 80.f, 0.f});
    // Three frames are a twentieth of a second: the view must have left its start but still be far
    // from 90. The 180 frames further down give it three seconds to settle.
    ticks(3);
    const float early = cam.transform().eulerAngles().y;
    EXPECT_GT(early, before);
    EXPECT_LT(early, 45.f) << "it eases in";
    ticks(180);
    EXPECT_NEAR(cam.transform().eulerAngles().y, 90.f, 0.1f);
}

TEST_F(FollowCameraTest, AWallBetweenVehicleAndCameraPullsTheCameraToIt) {
    Transform& car = vehicle(0);
    wall("Wall", {0, 1, -3}, {10, 10, 0.5f}, kWallLayer);
    VehicleCamera& cam = camera(car, 0);
    ticks(2);  // a physics step puts the wall into the world
    const glm::vec3 anchor = car.position() + glm::vec3(0, 1, 0);
    const float reach = glm::distance(pos(cam), anchor);
    EXPECT_NEAR(reach, 5.f, 1e-3f) << "the mask is empty: walls do not count";

    // The mask is a bit set, so the layer number has to be shifted into a bit.
    cam.lineOfSightMask = 1 << kWallLayer;
    ticks(1);
    // The view leaves the anchor pitched 20 degrees down and keeps its clearance from the wall
    // face at z = -2.75.
    const float expected = (2.75f - cam.clearance) / std::cos(glm::radians(20.f));
    // Clearance is measured square to the wall while the reach runs along the view, hence the
    // division by the cosine of the pitch. Without clearance, 2.75 to the face would be a reach of
    // 2.93.
    EXPECT_NEAR(glm::distance(pos(cam), anchor), expected, 0.02f);
}

TEST_F(FollowCameraTest, KeyCStepsThroughTheFixedViewsAndBackToTheChase) {
    Transform& car = vehicle(3);
    VehicleCamera& cam = camera(car, 3);
    ticks(1);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(cam.cameraSwitchView[static_cast<size_t>(i)]) << "filled from child 1";
    EXPECT_EQ(cam.cameraSwitchView[2].get(), car.getChild(1)->getChild(2));
    // View 0 is the chase and view n shows slot n - 1, so three slots give four stops before the
    // cycle starts over.
    const int expected[] = {1, 2, 3, 0};
    for (int want : expected) {
        tapKey(KeyCode::C);
        EXPECT_EQ(cam.currentView(), want);
    }
    EXPECT_FLOAT_EQ(cam.rotationSmooth, 1.4f) << "the key leaves the turn speed alone";
}

TEST_F(FollowCameraTest, AFixedViewIsApproachedAtLimitedSpeed) {
    Transform& car = vehicle(2);
    VehicleCamera& cam = camera(car, 2);
    ticks(1);
    cam.CameraSwitch(1);
    const Transform& view = *cam.cameraSwitchView[0];
    const float before = glm::distance(pos(cam), view.position());
    ticks(6);
    // The approach runs at 5.2 units per second whatever the distance left: six frames cover 6 /
    // 60 * 5.2 = 0.52 units.
    EXPECT_NEAR(before - glm::distance(pos(cam), view.position()), 6.f * kFrame * 5.2f, 1e-3f);
    ticks(240);
    EXPECT_NEAR(glm::distance(pos(cam), view.position()), 0.f, 1e-4f);
    EXPECT_NEAR(glm::dot(cam.transform().rotation(), view.rotation()), 1.f, 1e-3f);
}

TEST_F(FollowCameraTest, SwitchingViewsSetsTheTurnSpeed) {
    Transform& car = vehicle(3);
    VehicleCamera& cam = camera(car, 3);
    ticks(1);
    // Nothing is stored under VehicleNo in this test's own store, which counts as vehicle 0.
    cam.CameraSwitch(2);
    EXPECT_FLOAT_EQ(cam.rotationSmooth, 3.f) << "vehicle 0, view 2";
    cam.CameraSwitch(1);
    EXPECT_FLOAT_EQ(cam.rotationSmooth, 1.4f);
    cam.CameraSwitch();
    EXPECT_EQ(cam.currentView(), 2);
    EXPECT_FLOAT_EQ(cam.rotationSmooth, 3.f);
    // From view 2 these two calls go to view 3 and then, past the three slots, back to 0.
    cam.CameraSwitch();
    cam.CameraSwitch();
    EXPECT_EQ(cam.currentView(), 0) << "past the last view";
    EXPECT_FLOAT_EQ(cam.rotationSmooth, 1.4f);
}

TEST_F(FollowCameraTest, AnotherStoredVehicleKeepsTheUsualTurnSpeedAndTheTwinBehavesAlike) {
    // Stored before the camera exists, so that the value is there whenever the camera reads it.
    PlayerPrefs::setInt("VehicleNo", 1);
    Transform& car = vehicle(3);
    secondVehicleCamera& cam = camera<secondVehicleCamera>(car, 3);
    ticks(1);
    cam.CameraSwitch(2);
    EXPECT_FLOAT_EQ(cam.rotationSmooth, 1.4f);
    EXPECT_EQ(cam.currentView(), 2);
    EXPECT_NE(TypeRegistry::find("VehicleCameraO"), nullptr);
    const TypeInfo* twin = TypeRegistry::find("VehicleCameraO");
    // VehicleCameraO reflects nothing beyond its base, so a lookup under its name must give the
    // same number of fields and find inherited methods such as CameraSwitch.
    EXPECT_EQ(twin->fields.size(), TypeRegistry::find("VehicleCamera")->fields.size());
    EXPECT_NE(twin->methodOverloads("CameraSwitch"), nullptr);
}

TEST_F(FollowCameraTest, ViewsThatDoNotExistAreRefusedOrStoodInForByTheChase) {
    Transform& car = vehicle(1);
    VehicleCamera& cam = camera(car, 2);  // slot 1 finds no point
    ticks(1);
    EXPECT_FALSE(cam.cameraSwitchView[1]);
    Log::Capture log;
    // Two slots allow views 0 to 2. Both calls fall outside that range; together they log two
    // errors and leave the current view as it was.
    cam.CameraSwitch(5);
    cam.CameraSwitch(-1);
    EXPECT_EQ(log.errorCount(), 2);
    EXPECT_EQ(cam.currentView(), 0);
    // View 2 is in range, as its slot exists, but the slot holds no point, so the camera has to
    // keep the chase pose at 5 units.
    cam.CameraSwitch(2);
    ticks(2);
    const glm::vec3 anchor = car.position() + glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::distance(pos(cam), anchor), 5.f, 1e-3f) << "an empty slot shows the chase view";
}

TEST_F(FollowCameraTest, OnFootRigFollowsAndEasesItsHeight) {
    GameObject& walker = GameObject::create("Walker");
    GameObject& rigObject = GameObject::create("HumanCamera");
    rigObject.transform().setPosition({0, 2, 0});
    auto* rig = rigObject.addComponent<smoothFollowPosition>();
    rig->target = &walker.transform();
    // Zero damping freezes the height at the rig's own 2, while x and z still take the walker's
    // position in full.
    rig->heightDamping = 0.f;
    walker.transform().setPosition({4, 1, -3});
    walker.transform().setEulerAngles({0, 70, 0});
    ticks(30);
    EXPECT_EQ(pos(*rig), glm::vec3(4, 2, -3)) << "no damping: the height stays";
    EXPECT_EQ(rig->transform().rotation(), glm::quat(1, 0, 0, 0)) << "by default the rig never turns";

    rig->heightDamping = 2.f;
    ticks(1);
    // The rig aims 5 above the walker, at 1 + 5 = 6, and one frame closes 2 / 60 of the gap: 2 + 4
    // * 2 / 60 = 2.133.
    EXPECT_NEAR(pos(*rig).y, 2.f + (6.f - 2.f) * 2.f * kFrame, 1e-4f);
    ticks(600);
    EXPECT_NEAR(pos(*rig).y, 6.f, 1e-3f);

    // Cleared before the walker moves, so a rig that still followed would show up at x = 50.
    rig->target = nullptr;
    walker.transform().setPosition({50, 0, 0});
    ticks(2);
    EXPECT_NEAR(pos(*rig).x, 4.f, 1e-5f) << "no target: it stays";
}

TEST_F(FollowCameraTest, OnFootRigLooksTheWayItIsGivenOrTurnsBehindTheWalker) {
    GameObject& walker = GameObject::create("Walker");
    GameObject& rigObject = GameObject::create("HumanCamera");
    auto* rig = rigObject.addComponent<smoothFollowPosition>();
    rig->target = &walker.transform();
    walker.transform().setEulerAngles({0, 70, 0});

    // Called by name through reflection, so the method has to stay registered under this name and
    // accept a float.
    rig->callMethod("faceNow", Arg(135.f));
    EXPECT_NEAR(rig->transform().eulerAngles().y, 135.f, 1e-3f) << "a leg's start: at once";
    ticks(60);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 135.f, 1e-3f) << "and it stays, whatever the walker does";

    rig->callMethod("lookTowards", Arg(225.f));
    ticks(3);
    const float early = rig->transform().eulerAngles().y;
    EXPECT_GT(early, 135.f);
    EXPECT_LT(early, 224.f) << "eased, not jumped";
    ticks(240);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 225.f, 0.1f);

    // The walker's own heading now replaces the one given by lookTowards: the rig leaves 225 for
    // 70.
    rig->turnBehind = true;
    ticks(240);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 70.f, 0.1f) << "behind the walker's heading";
    // From 70 to 300 is 230 degrees one way and 130 through zero the other. Easing the plain
    // numbers would take the longer turn.
    walker.transform().setEulerAngles({0, 300, 0});
    ticks(240);
    EXPECT_NEAR(rig->transform().eulerAngles().y, 300.f, 0.1f) << "the short way round";
}

TEST_F(FollowCameraTest, HangingCameraKeepsInFrontOfWalls) {
    GameObject& parent = GameObject::create("Pivot");
    parent.transform().setPosition({0, 1, 0});
    GameObject& camObject = GameObject::create("Cam", &parent.transform());
    camObject.transform().setLocalPosition({0, 0, -5});
    auto* guard = camObject.addComponent<cameraWallGuard>();
    guard->lineOfSightMask = 1 << kWallLayer;
    ticks(30);
    EXPECT_NEAR(pos(*guard).z, -5.f, 1e-3f);

    // One unit thick around z = -2.5, so its face towards the pivot is at z = -2, between the
    // pivot and the camera's resting place at -5.
    wall("Wall", {0, 1, -2.5f}, {10, 10, 1}, kWallLayer);
    ticks(120);
    EXPECT_NEAR(pos(*guard).z, -2.f + guard->clearance, 0.01f) << "in front of the wall's face";
}

// Nothing on the wall layer within this of a camera: its near plane stays clear of walls.
bool clearOfWalls(glm::vec3 at) { return Physics::overlapSphere(at, 0.3f, 1 << kWallLayer).empty(); }

TEST_F(FollowCameraTest, AHangingCameraComesInFrontOfANewWallAtOnceAndEasesOutAgain) {
    GameObject& parent = GameObject::create("Pivot");
    parent.transform().setPosition({0, 1, 0});
    GameObject& camObject = GameObject::create("Cam", &parent.transform());
    camObject.transform().setLocalPosition({0, 0, -5});
    auto* guard = camObject.addComponent<cameraWallGuard>();
    guard->lineOfSightMask = 1 << kWallLayer;
    ticks(30);
    GameObject& w = wall("Wall", {0, 1, -2.5f}, {10, 10, 1}, kWallLayer);
    ticks(3);  // into the physics world
    // Checked after each frame, not just at the end: a camera that eased in would settle correctly
    // but spend some frames inside the wall.
    for (int i = 0; i < 30; ++i) {
        ticks(1);
        ASSERT_TRUE(clearOfWalls(pos(*guard))) << "frame " << i << " at z " << pos(*guard).z;
        ASSERT_GT(pos(*guard).z, -2.f) << "frame " << i;
    }
    GameObject::destroy(w);
    ticks(3);
    const float z = pos(*guard).z;
    // Shortly after the wall is removed the camera must be on its way but not yet home, so z is
    // bounded on both sides.
    EXPECT_LT(z, -2.f + guard->clearance) << "the wall has gone: back out";
    EXPECT_GT(z, -5.f) << "easing out, not jumping";
    ticks(300);
    EXPECT_NEAR(pos(*guard).z, -5.f, 0.01f);
}

TEST_F(FollowCameraTest, TheChaseViewStaysOutOfTheWallsWhileTheVehicleTurnsInACorner) {
    Transform& car = vehicle(0);
    // A corner right behind and beside the vehicle, and a low roof over the back.
    wall("Back", {0, 1, -3.f}, {12, 10, 0.6f}, kWallLayer);
    wall("Side", {-2.5f, 1, 0}, {0.6f, 10, 12}, kWallLayer);
    VehicleCamera& cam = camera(car, 0);
    cam.lineOfSightMask = 1 << kWallLayer;
    // Long enough to reach through either wall, whose faces are at z = -2.7 and x = -2.2. At full
    // reach the camera would be at y = 3 + 11 * sin 14 = 5.66, still under the walls' top at 6, so
    // it cannot simply pass over them.
    cam.distance = 11.f;
    cam.height = 3.f;
    cam.Angle = 14.f;
    ticks(2);
    // The vehicle jumps 15 degrees at a time and the view gets 20 frames to ease after it, so it
    // sweeps along both walls and the corner between them while its position is checked 24 * 20 =
    // 480 times.
    for (int yaw = 0; yaw < 360; yaw += 15) {
        car.setEulerAngles({0.f, static_cast<float>(yaw), 0.f});
        for (int i = 0; i < 20; ++i) {
            ticks(1);
            ASSERT_TRUE(clearOfWalls(pos(cam))) << "heading " << yaw << ", frame " << i;
        }
    }
}

// A tree's crown as the city lists it: a ball in the scene's viewStops, no collider.
TEST_F(FollowCameraTest, TheChaseViewStopsShortOfATreeCrownButNotOfOneItStartsIn) {
    // Right where the chase view sits: 5 m back from the anchor, pitched 20 degrees down.
    const glm::vec3 centre{0.f, 2.5f, -4.7f};
    // Unobstructed, the camera would sit about 0.2 from this centre, well inside the ball, and the
    // line from the anchor enters the ball some 3.1 units out.
    constexpr float kRadius = 1.8f;
    auto* stops = GameObject::create("ViewStops").addComponent<viewStops>();
    stops->setBalls({glm::vec4(centre, kRadius)});
    Transform& car = vehicle(0);
    VehicleCamera& cam = camera(car, 0);
    struct Sight {
        int mask;
        bool stops;
    };
    // The first mask lacks the bit of kViewStopLayer, so the crown does not count; the other two
    // have it, with and without another layer beside it.
    for (const Sight s : {Sight{1, false}, Sight{1 | 1 << follow::kViewStopLayer, true}, Sight{1 << follow::kViewStopLayer, true}}) {
        SCOPED_TRACE(s.mask);
        cam.lineOfSightMask = s.mask;
        ticks(2);
        // Compared with the flag in both directions: the first row thereby shows that the crown
        // really is in the way when nothing stops the view.
        EXPECT_EQ(glm::distance(pos(cam), centre) > kRadius, s.stops) << "camera at z " << pos(cam).z;
        if (s.stops) {
            EXPECT_GT(glm::distance(pos(cam), car.position()), 1.f) << "short of the leaves, not in the car";
        }
    }
    // Under the tree (the anchor inside the crown) the view is not stopped at once: it goes on
    // out behind, as it does before a wall the anchor stands in.
    cam.lineOfSightMask = 1 | 1 << follow::kViewStopLayer;
    stops->setBalls({glm::vec4(car.position() + glm::vec3(0.f, 1.f, 0.f), kRadius)});
    ticks(2);
    EXPECT_NEAR(glm::distance(pos(cam), car.position() + glm::vec3(0, 1, 0)), 5.f, 1e-3f);
}

// The yaw the camera trails the vehicle's heading by (positive: behind in a right turn).
float lagBehind(const Transform& cam, const Transform& car) {
    // A wrapped difference, so that headings on either side of zero compare properly: a camera at
    // 350 and a vehicle at 10 give 20, not -340.
    return follow::deltaAngle(cam.eulerAngles().y, car.eulerAngles().y);
}

// The vehicle drives on at 10 m/s, turning right at 90 degrees a second for a second, then
// straight on for half a second.
TEST_F(FollowCameraTest, TheChaseViewKeepsCloseBehindTheHeadingThroughATurn) {
    struct Tuning {
        const char* name;
        float smooth, lookAhead, maxLag;
        float worstLagAtMost, worstLagAtLeast;  // degrees
        bool leads;                            // ahead of the heading half way round
    };
    // The old easing trails far behind (the player sees the vehicle's flank); the driving
    // scenes' tuning stays within its cap and looks into the corner.
    for (const Tuning t : {Tuning{"old easing", 0.3f, 0.f, 0.f, 1e9f, 20.f, false},
                           Tuning{"scene tuning", 0.1f, 0.15f, 12.f, 12.01f, 0.f, true}}) {
        SCOPED_TRACE(t.name);
        Transform& car = vehicle(0);
        VehicleCamera& cam = camera(car, 0);
        cam.smooth = t.smooth;
        cam.lookAhead = t.lookAhead;
        // Zero stands for no cap: the row that uses it is expected to trail by 20 degrees or more.
        cam.maxLag = t.maxLag;
        ticks(2);
        float yaw = 0.f, worst = 0.f, mid = 0.f;
        for (int i = 0; i < 90; ++i) {
            // 1.5 degrees a frame for 60 frames make the quarter turn; the other 30 frames run
            // straight.
            if (i < 60) yaw += 90.f * kFrame;
            car.setEulerAngles({0.f, yaw, 0.f});
            // The vehicle is moved before the tick, so the camera works from this frame's pose and
            // the lag read afterwards compares the two at the same moment.
            car.setPosition(car.position() + car.forward() * (10.f * kFrame));
            ticks(1);
            // Starting from 0, this keeps the largest trailing angle and ignores a leading view,
            // which gives negative values. The lead is judged from the sample at frame 40.
            if (i < 60) worst = std::max(worst, lagBehind(cam.transform(), car));
            if (i == 40) mid = lagBehind(cam.transform(), car);
        }
        EXPECT_LE(worst, t.worstLagAtMost);
        EXPECT_GE(worst, t.worstLagAtLeast);
        EXPECT_EQ(mid < 0.f, t.leads) << "trailing " << mid << " degrees mid-turn";
        EXPECT_LT(std::abs(lagBehind(cam.transform(), car)), t.leads ? 1.f : 3.f) << "straight again: behind it";
        // And placed behind it, at its distance, looking at it.
        const glm::vec3 anchor = car.position() + glm::vec3(0, 1, 0);
        EXPECT_NEAR(glm::distance(pos(cam), anchor), 5.f, 1e-3f);
        // Straight behind at a pitch of 20 degrees the product is -5 * cos 20 = -4.70. The limit
        // of -4 leaves room for a small remaining lag but not for a view from the side.
        EXPECT_LT(glm::dot(pos(cam) - anchor, car.forward()), -4.f);
        // Removed immediately, so that the next row does not start with this row's camera and
        // vehicle still in the scene.
        GameObject::destroyImmediate(cam.gameObject());
        GameObject::destroyImmediate(car.gameObject());
    }
}

// A wall right behind a vehicle that stands with its back to it (a fire station's bay).
TEST_F(FollowCameraTest, AWallBehindLiftsTheChaseViewOverItInsteadOfPullingItIn) {
    Transform& car = vehicle(0);
    GameObject& back = wall("Back", {0, 2.f, -3.f}, {12, 4, 0.6f}, kWallLayer);  // top at y = 4
    VehicleCamera& cam = camera(car, 0);
    cam.lineOfSightMask = 1 << kWallLayer;
    cam.distance = 11.f;
    cam.height = 3.f;
    cam.Angle = 14.f;
    ticks(2);
    const glm::vec3 anchor = car.position() + glm::vec3(0, 3, 0);
    // The wall's face is 2.7 behind the anchor. A view pitched 14 degrees is at y = 3 + 2.7 * tan
    // 14 = 3.67 there, below the top at 4, so it is blocked within 2.7 / cos 14 = 2.78 units.
    EXPECT_LT(glm::distance(pos(cam), anchor), 3.f) << "without a least distance the wall pulls it in";

    // The camera may now not come that close while there is a way over. Passing the near edge of
    // the top takes a pitch of at least atan(1 / 2.7), about 20 degrees.
    cam.minDistance = 6.f;
    ticks(1);
    EXPECT_GE(glm::distance(pos(cam), anchor), 6.f - 1e-3f) << "lifted, at its least distance or more";
    EXPECT_GT(pos(cam).y, 4.f) << "over the wall";
    EXPECT_GT(cam.transform().eulerAngles().x, 14.f + 1.f) << "looking down more steeply";
    EXPECT_GT(glm::dot(cam.transform().forward(), glm::normalize(anchor - pos(cam))), 0.999f) << "at the vehicle";
    EXPECT_TRUE(clearOfWalls(pos(cam)));

    // A wall too high to see over within the steepest pitch: as close as it must, out of it.
    GameObject& tall = wall("Tall", {0, 10.f, -2.5f}, {12, 30, 0.6f}, kWallLayer);
    ticks(3);
    EXPECT_TRUE(clearOfWalls(pos(cam)));
    EXPECT_LE(cam.transform().eulerAngles().x, cam.maxPitch + 1e-3f);

    GameObject::destroy(tall);
    GameObject::destroy(back);
    ticks(3);
    EXPECT_GT(cam.transform().eulerAngles().x, 14.5f) << "settling down, not dropping";
    ticks(240);
    EXPECT_NEAR(cam.transform().eulerAngles().x, 14.f, 0.05f);
    EXPECT_NEAR(glm::distance(pos(cam), anchor), 11.f, 1e-3f);
}

// The on-foot camera hangs under its rig, pitched down at the walker; walking back towards it
// with a wall behind must not bring it into the walker's back.
TEST_F(FollowCameraTest, AHangingCameraLiftsOverAWallBehindToKeepItsLeastDistance) {
    GameObject& rig = GameObject::create("Rig");
    rig.transform().setPosition({0, 1, 0});
    GameObject& eye = GameObject::create("Eye", &rig.transform());
    eye.transform().setLocalPosition({0, 7, -10});
    eye.transform().setLocalEulerAngles({28, 0, 0});
    auto* guard = eye.addComponent<cameraWallGuard>();
    guard->lineOfSightMask = 1 << kWallLayer;
    // This sets the reach in place of the length of the eye's own offset, the square root of 49 +
    // 100, or 12.2: once the view is clear the camera settles at 12.
    guard->distance = 12.f;
    guard->minDistance = 7.f;
    // At a pitch of 28 degrees the view is at y = 1 + 2.7 * tan 28 = 2.44 by the wall's face, far
    // below the top; clearing it takes about 56 degrees.
    GameObject& w = wall("Wall", {0, 2.f, -3.f}, {12, 6, 0.6f}, kWallLayer);  // top at y = 5
    ticks(3);
    for (int i = 0; i < 60; ++i) {
        ticks(1);
        ASSERT_TRUE(clearOfWalls(pos(*guard))) << "frame " << i;
    }
    const glm::vec3 anchor = rig.transform().position();
    EXPECT_GE(glm::distance(pos(*guard), anchor), 7.f - 1e-3f);
    EXPECT_GT(pos(*guard).y, 5.f);
    EXPECT_GT(guard->lift(), 0.f);
    EXPECT_GT(glm::dot(guard->transform().forward(), glm::normalize(anchor - pos(*guard))), 0.999f) << "at the walker";
    EXPECT_TRUE(clearOfWalls(pos(*guard)));
    // The rig turns (a new leg): the lift goes with the view, and leaves it once clear.
    rig.transform().setEulerAngles({0, 180, 0});
    // The view now runs out towards +z, where no wall stands, and has five seconds to ease back to
    // its own pitch and distance.
    ticks(300);
    EXPECT_NEAR(guard->lift(), 0.f, 0.05f);
    EXPECT_NEAR(guard->transform().eulerAngles().x, 28.f, 0.1f);
    EXPECT_NEAR(glm::distance(pos(*guard), anchor), 12.f, 0.01f);
    GameObject::destroy(w);
}

TEST_F(FollowCameraTest, ChaseCameraEndsBehindAtHeightAndLooksAtItsTarget) {
    GameObject& targetObject = GameObject::create("Target");
    targetObject.transform().setPosition({0, 0, 10});
    targetObject.transform().setEulerAngles({0, 90, 0});
    GameObject& camObject = GameObject::create("Chase");
    auto* chase = camObject.addComponent<SmoothFollow>();
    ticks(5);
    EXPECT_EQ(pos(*chase), glm::vec3(0.f)) << "no target, no motion";
    // The method is handed the object while the field holds its transform, so the call has to get
    // from one to the other.
    chase->callMethod("SetTarget", Arg(Ref<GameObject>(&targetObject)));
    ASSERT_EQ(chase->target.get(), &targetObject.transform());
    // Turned by 90 degrees the target faces +x, so 10 behind it is x = -10 at its own z of 10, and
    // the camera stands 5 above it. Fifteen seconds let the easing run out.
    ticks(900);
    EXPECT_NEAR(pos(*chase).x, -10.f, 0.01f);
    EXPECT_NEAR(pos(*chase).y, 5.f, 0.01f);
    EXPECT_NEAR(pos(*chase).z, 10.f, 0.01f);
    const glm::vec3 look = glm::normalize(targetObject.transform().position() - pos(*chase));
    EXPECT_NEAR(glm::dot(chase->transform().forward(), look), 1.f, 1e-4f);
}

}  // namespace
}  // namespace cf
