/*
 * Drives tweens, path followers, animators and particle systems through whole engine frames and
 * checks the transforms, counts and events that result. The tests build objects, call run() or
 * frame() to let game time pass, then compare against values worked out from speed and time.
 * Tolerances allow for motion advancing in steps of a sixtieth of a second. Where an object must
 * be configured before it starts, it is made inactive first and activated afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/CoreTesting.h"
#include "engine/core/Transform.h"
#include "engine/platform/Log.h"
#include "engine/motion/Animator.h"
#include "engine/motion/ParticleSystem.h"
#include "engine/motion/PathFollower.h"
#include "engine/motion/Tween.h"
#include "engine/motion/TweenSystem.h"

namespace cf {
namespace {

using testing::EngineTest;

constexpr float kFrame = 1.f / 60.f;

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

// Seconds are rounded to a frame count, not cut off: 0.5 / kFrame may come out just below 30, and
// truncation would then lose a frame.
class MotionTest : public EngineTest {
protected:
    // Runs whole frames for `seconds` of game time.
    void run(float seconds) { frames(static_cast<int>(std::lround(seconds / kFrame)), kFrame); }
};

TEST_F(MotionTest, MoveTweenReachesItsTargetKeepingUnnamedAxes) {
    GameObject& go = GameObject::create("Door");
    go.transform().setPosition({1, 2, 3});
    Tween::moveTo(go, {{"y", 5.f}, {"time", 1.f}, {"easetype", "linear"}});
    run(0.5f);
    // Halfway from 2 to 5 is 3.5. One frame moves the door 3 / 60 = 0.05, so the tolerance allows
    // for being a single frame off.
    expectNear(go.transform().position(), {1, 3.5f, 3}, 0.06f);
    // This takes the total to 1.1 s, past the end, so the tween must have landed exactly and left
    // the object's count.
    run(0.6f);
    expectNear(go.transform().position(), {1, 5, 3});
    EXPECT_EQ(Tween::count(go), 0u);
}

TEST_F(MotionTest, DelayHoldsTheStartAndPauseFreezesUntilResumed) {
    GameObject& go = GameObject::create("Box");
    Tween::moveTo(go, {{"x", 2.f}, {"time", 1.f}, {"delay", 0.5f}, {"easetype", "linear"}});
    run(0.4f);
    expectNear(go.transform().position(), {0, 0, 0});
    // One second in all, of which half went to the delay, so the box is about midway at x = 1.
    run(0.6f);
    const float mid = go.transform().position().x;
    EXPECT_GT(mid, 0.5f);
    Tween::pause(go);
    run(1.f);
    EXPECT_FLOAT_EQ(go.transform().position().x, mid);
    Tween::resume(go);
    // Half a second of the tween was left when it was paused, so one more second is enough to
    // finish it.
    run(1.f);
    expectNear(go.transform().position(), {2, 0, 0});
}

TEST_F(MotionTest, PingPongScalePulsesBetweenStartAndTarget) {
    GameObject& go = GameObject::create("Label");
    go.transform().setLocalScale(glm::vec3(11.f));
    // The two seconds below hold over five legs of 0.37 s, so both ends are visited several times.
    // A frame changes the scale by about 0.045, which is why the extremes are checked to within
    // 0.1.
    Tween::scaleTo(go, {{"x", 12.f}, {"y", 12.f}, {"z", 12.f}, {"time", 0.37f}, {"easetype", "linear"}, {"looptype", "pingPong"}});
    float lo = 100.f, hi = 0.f;
    for (int i = 0; i < 120; ++i) {
        frame(kFrame);
        lo = std::min(lo, go.transform().localScale().x);
        hi = std::max(hi, go.transform().localScale().x);
    }
    EXPECT_NEAR(lo, 11.f, 0.1f);
    EXPECT_NEAR(hi, 12.f, 0.1f);
    EXPECT_EQ(Tween::count(go), 1u) << "a ping-pong tween runs until stopped";
    Tween::stop(go);
    EXPECT_EQ(Tween::count(go), 0u);
}

TEST_F(MotionTest, RotateTweenTurnsTheShortWayAndANewTweenReplacesTheOld) {
    GameObject& go = GameObject::create("Arm");
    // From 350 to 10 is 20 degrees through 0 but 340 the other way. Halfway the angle is near 0,
    // which may read as slightly above 0 or slightly below 360, so both are accepted.
    go.transform().setLocalEulerAngles({0, 350, 0});
    Tween::rotateTo(go, {{"y", 10.f}, {"time", 1.f}, {"easetype", "linear"}, {"isLocal", true}});
    run(0.5f);
    const float y = go.transform().localEulerAngles().y;
    EXPECT_TRUE(y > 355.f || y < 5.f) << y;  // through 0, not back through 180
    // The first tween still has half its time to go; a count of 1 shows that it was replaced, not
    // joined.
    Tween::rotateTo(go, {{"y", 90.f}, {"time", 0.5f}, {"isLocal", true}});
    EXPECT_EQ(Tween::count(go), 1u);
    run(0.6f);
    EXPECT_NEAR(go.transform().localEulerAngles().y, 90.f, 0.05f);
}

TEST_F(MotionTest, BadArgumentsAreReportedAndTheTweenStillRuns) {
    const Log::Capture log;
    GameObject& go = GameObject::create("Thing");
    // Two separate mistakes: an unknown curve name and an argument that tweens do not have. Each
    // must be reported, and neither may stop the move to x = 1.
    Tween::moveTo(go, {{"x", 1.f}, {"time", 0.2f}, {"easetype", "wobbly"}, {"colour", 3}});
    run(0.5f);
    expectNear(go.transform().position(), {1, 0, 0});
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::AllOf(::testing::StartsWith("E "), ::testing::HasSubstr("easetype"))));
    EXPECT_THAT(log.lines(), ::testing::Contains(::testing::HasSubstr("colour")));
}

TEST_F(MotionTest, TweensOfADestroyedObjectEnd) {
    GameObject& go = GameObject::create("Gone");
    Tween::moveTo(go, {{"x", 5.f}, {"time", 2.f}});
    GameObject::destroy(go);
    // Far shorter than the 2 s tween, so an empty list can't be explained by the tween having run
    // out.
    run(0.1f);
    EXPECT_TRUE(MotionSystem::get().tweens().empty());
}

struct PathFixture : MotionTest {
    // Waypoints are the path object's children, and the order of the list becomes the order in
    // which they are followed.
    GameObject& makePath(std::initializer_list<glm::vec3> points) {
        GameObject& path = GameObject::create("Path");
        for (glm::vec3 p : points) GameObject::create("wp", &path.transform()).transform().setPosition(p);
        return path;
    }
};

TEST_F(PathFixture, FollowerWalksTheWaypointsInOrderAndWrapsRound) {
    GameObject& path = makePath({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
    GameObject& bike = GameObject::create("Bike");
    bike.setActive(false);
    auto* f = bike.addComponent<PathFollower>();
    f->path = Ref<GameObject>(&path);
    f->speed = 10.f;
    bike.setActive(true);  // starts when it becomes active
    // Five metres at 10 m/s, half of the first leg.
    run(0.5f);
    expectNear(bike.transform().position(), {5, 0, 0}, 0.2f);
    expectNear(bike.transform().forward(), {1, 0, 0}, 0.01f);
    // Now 15 m in all: 10 along x and 5 along z. currentWaypoint() is the one being headed for,
    // hence 2.
    run(1.0f);
    expectNear(bike.transform().position(), {10, 0, 5}, 0.2f);
    EXPECT_EQ(f->currentWaypoint(), 2);
    // Now 35 m in all. The two straight legs take 20 and the diagonal back about 14.1, so the bike
    // is just past waypoint 0 and heading for 1.
    run(2.0f);  // the closing leg back to waypoint 0 (the path is a loop)
    EXPECT_EQ(f->currentWaypoint(), 1);
    f->stop();
    const glm::vec3 stopped = bike.transform().position();
    run(0.5f);
    expectNear(bike.transform().position(), stopped);
}

TEST_F(PathFixture, StartWaypointAndOpenPathEndAndBadStart) {
    GameObject& path = makePath({{0, 0, 0}, {0, 0, 4}, {0, 0, 8}});
    GameObject& car = GameObject::create("Car");
    auto* f = car.addComponent<PathFollower>();
    // The car is put on the start waypoint by this call itself; no frame has run when its position
    // is checked.
    f->setPath(&path, 1);
    f->loop = false;
    expectNear(car.transform().position(), {0, 0, 4});
    f->speed = 100.f;
    // Enough time for 20 m with 4 m left: on an open path the follower must stop on the last
    // waypoint and not overshoot or wrap.
    run(0.2f);
    expectNear(car.transform().position(), {0, 0, 8});
    EXPECT_FALSE(f->isMoving());
    f->setPath(&path, 7);  // off the path: an error line, then waypoint 0
    expectNear(car.transform().position(), {0, 0, 0});
}

// Counts the IK passes it hears and asks for the right hand in each one. The weight has to be set
// again every time because Animator::advance zeroes the weights before it calls the receivers.
class IkProbe : public Behaviour {
public:
    int passes = 0;
    void onAnimatorIK(int) override {
        ++passes;
        auto* a = gameObject().getComponent<Animator>();
        a->setIKPositionWeight(AvatarIKGoal::RightHand, 1.f);
        a->setIKPosition(AvatarIKGoal::RightHand, {1, 2, 3});
    }
};

TEST_F(MotionTest, AnimatorStatesParametersHeadBoneAndIkPass) {
    GameObject& walker = GameObject::create("Walker");
    GameObject& head = GameObject::create("Head", &walker.transform());
    auto* a = walker.addComponent<Animator>();
    a->states = {"idle", "walk", "hit"};
    a->headBone = Ref<Transform>(&head.transform());
    auto* probe = walker.addComponent<IkProbe>();
    a->play("hit");
    EXPECT_EQ(a->currentState(), "hit");
    // Refused because the list of states is not empty; an animator without a list would accept the
    // name.
    a->play("dance");  // unknown: stays
    EXPECT_EQ(a->currentState(), "hit");
    a->setFloat("Speed", 0.2f);
    EXPECT_FLOAT_EQ(a->getFloat("Speed"), 0.2f);
    EXPECT_FLOAT_EQ(a->getFloat("Unset"), 0.f);
    EXPECT_EQ(a->getBoneTransform(HumanBodyBones::Head), &head.transform());
    frames(3, kFrame);
    EXPECT_EQ(probe->passes, 3);
    EXPECT_FLOAT_EQ(a->ikGoal(AvatarIKGoal::RightHand).positionWeight, 1.f);
    // A disabled receiver is skipped, but the weights are still cleared before the receivers are
    // walked, so the hand goal from the last frame does not linger.
    probe->setEnabled(false);
    frame(kFrame);
    EXPECT_EQ(probe->passes, 3);
    EXPECT_FLOAT_EQ(a->ikGoal(AvatarIKGoal::RightHand).positionWeight, 0.f) << "goals reset every pass";
}

// Adds a probe to its object from inside the IK pass (once), or destroys a given one there.
class IkGrower : public Behaviour {
public:
    int passes = 0;
    bool grow = false;
    IkProbe* grown = nullptr;
    Component* victim = nullptr;
    void onAnimatorIK(int) override {
        ++passes;
        // The check on grown keeps this to one probe, however many passes run with grow set.
        if (grow && !grown) grown = gameObject().addComponent<IkProbe>();
        if (victim) {
            // Destroyed at once, while the animator is still walking its list, so the Ref held
            // there must read null by the time it is reached. Clearing victim keeps the next pass
            // from destroying it again.
            GameObject::destroyImmediate(*victim);
            victim = nullptr;
        }
    }
};

// The pass keeps its list of receivers from frame to frame: components added or removed
// between frames or by a receiver in the middle of a pass are heard (or no longer heard) as
// if the list were taken afresh each frame.
TEST_F(MotionTest, AnimatorIkPassFollowsComponentsAddedAndRemoved) {
    GameObject& walker = GameObject::create("Walker");
    walker.addComponent<Animator>();
    auto* grower = walker.addComponent<IkGrower>();
    frames(2, kFrame);
    EXPECT_EQ(grower->passes, 2);

    // Adding a component changes the object's components version, which makes the next pass take
    // its list again.
    auto* late = walker.addComponent<IkProbe>();  // between frames
    frame(kFrame);
    EXPECT_EQ(late->passes, 1);
    EXPECT_EQ(grower->passes, 3);

    grower->grow = true;  // added in the pass: heard from the next frame on
    // The list was taken before the grower ran, so the new probe exists after this frame but has
    // not been called.
    frame(kFrame);
    ASSERT_NE(grower->grown, nullptr);
    EXPECT_EQ(grower->grown->passes, 0);
    frame(kFrame);
    EXPECT_EQ(grower->grown->passes, 1);
    EXPECT_EQ(late->passes, 3);

    // The victim stands after the grower in the list, so it is destroyed before its turn in this
    // very pass. The counts then add up: the grown probe has 1 + 2 = 3 passes and the grower 5 + 2
    // = 7.
    grower->victim = late;  // removed in the pass, after the grower: never heard again
    frames(2, kFrame);
    EXPECT_EQ(walker.getComponents<IkProbe>().size(), 1u);
    EXPECT_EQ(grower->grown->passes, 3);
    EXPECT_EQ(grower->passes, 7);

    GameObject::destroyImmediate(*grower->grown);  // removed between frames
    const int before = grower->passes;
    frames(2, kFrame);
    EXPECT_EQ(grower->passes, before + 2);
    EXPECT_TRUE(walker.getComponents<IkProbe>().empty());
}

// A person of parts: legs and arms hanging from joints, swung by the animator's walk cycle.
struct Walker {
    GameObject* root;
    Transform *legL, *legR, *armL, *armR;
    Animator* animator;
};

Walker makeWalker() {
    GameObject& root = GameObject::create("Person");
    const auto limb = [&](const char* name, glm::vec3 at) {
        GameObject& g = GameObject::create(name, &root.transform());
        g.transform().setLocalPosition(at);
        return &g.transform();
    };
    Walker w{&root, limb("LegL", {-0.1f, -0.07f, 0}), limb("LegR", {0.1f, -0.07f, 0}), limb("ArmL", {-0.27f, 0.46f, 0}),
             limb("ArmR", {0.27f, 0.46f, 0}), nullptr};
    // Has to be set before any frame runs, because the animator records the limbs' rotations as
    // their rest pose at its first swing.
    w.armR->setLocalEulerAngles({0, 0, 5});  // a rest pose of its own, kept under the swing
    w.animator = root.addComponent<Animator>();
    // Opposite limbs share a group, left leg with right arm, so the two legs get equal and
    // opposite turns.
    w.animator->swingForward = {Ref<Transform>(w.legL), Ref<Transform>(w.armR)};
    w.animator->swingBack = {Ref<Transform>(w.legR), Ref<Transform>(w.armL)};
    return w;
}

// How far ahead (+z) of its joint a limb's end hangs, per metre of limb.
float reach(const Transform* limb) { return (limb->localRotation() * glm::vec3(0, -1, 0)).z; }

TEST_F(MotionTest, WalkCycleSwingsLimbsWithThePaceAndHoldsThemAtRest) {
    Walker w = makeWalker();
    const glm::quat armRest = w.armR->localRotation();
    // Standing: nothing moves however long it stands.
    run(1.f);
    EXPECT_FLOAT_EQ(w.animator->groundSpeed(), 0.f);
    EXPECT_NEAR(reach(w.legL), 0.f, 1e-5f);
    EXPECT_NEAR(glm::dot(w.armR->localRotation(), armRest), 1.f, 1e-5f);

    // Walking at `pace` m/s for two seconds: the widest swing seen, and the legs always opposed.
    const auto walk = [&](float pace) {
        float widest = 0.f;
        for (int f = 0; f < 120; ++f) {
            // The step is made before the frame, so the animator measures pace * kFrame over
            // kFrame, which is the pace itself.
            w.root->transform().translate(glm::vec3(0, 0, pace * kFrame));
            frame(kFrame);
            // Each frame closes 8 / 60 of the gap to the measured pace. After 30 frames 0.867^30,
            // under 2 percent, of it remains.
            if (f < 30) continue;  // the pace is still being picked up
            EXPECT_NEAR(reach(w.legL), -reach(w.legR), 1e-4f) << "frame " << f;
            EXPECT_NEAR(reach(w.armR), -reach(w.armL), 0.01f) << "frame " << f;
            widest = std::max(widest, std::abs(reach(w.legL)));
        }
        return widest;
    };
    // Half a metre a second is 0.36 of full pace, a swing of about 10.7 degrees. The frames that
    // count cover 0.75 m, half a stride, so the widest point of a swing falls within them.
    const float slow = walk(0.5f);
    EXPECT_NEAR(w.animator->groundSpeed(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(w.animator->getFloat("groundSpeed"), w.animator->groundSpeed());
    const float brisk = walk(1.4f);
    EXPECT_GT(slow, 0.05f);
    // A limb one metre long turned by 30 degrees reaches sin 30 = 0.5 ahead of its joint.
    EXPECT_NEAR(brisk, std::sin(glm::radians(w.animator->swingAngle)), 0.03f) << "the full swing at full pace";
    EXPECT_GT(brisk, slow * 2.f);

    // Stopped: the limbs settle back to rest, the arm to its own rest pose.
    run(1.5f);
    // The pace has decayed below 1e-3, where the animator sets it to 0. The swing angle is scaled
    // by the pace, so it is 0 wherever in the cycle the walker stopped.
    EXPECT_LT(w.animator->groundSpeed(), 0.01f);
    EXPECT_NEAR(reach(w.legL), 0.f, 0.01f);
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(w.armR->localRotation(), armRest)), 1.f, 1e-4f);

    // A jump to a far place is not a sprint.
    w.root->transform().translate(glm::vec3(40, 0, 0));
    // 40 m in one frame is 2400 m/s, far over the animator's limit of 12, so the old pace is kept
    // in place of the measured one.
    frame(kFrame);
    EXPECT_LT(w.animator->groundSpeed(), 0.01f);
}

// Standing still, the limbs hold their pose without being turned again each frame (nothing
// below them is made to look moved), yet a limb turned by something else is put back, and the
// next step swings them again.
TEST_F(MotionTest, AStandingWalkerLeavesItsLimbsAloneUntilOneIsDisturbed) {
    Walker w = makeWalker();
    run(0.5f);
    // Read after half a second, since the first swing does write the limbs once to record their
    // rest pose. From then on the versions must stand still.
    const uint64_t legSeen = w.legL->version(), armSeen = w.armR->version();
    const glm::quat armRest = w.armR->localRotation();
    run(0.5f);
    EXPECT_EQ(w.legL->version(), legSeen);
    EXPECT_EQ(w.armR->version(), armSeen);

    w.armR->setLocalEulerAngles({40, 0, 0});
    // The arm no longer has the rotation it was last given, so the animator turns the limbs again
    // from their recorded rest pose.
    frame(kFrame);
    EXPECT_NEAR(std::abs(glm::dot(w.armR->localRotation(), armRest)), 1.f, 1e-6f);

    const uint64_t before = w.legL->version();
    for (int f = 0; f < 10; ++f) {
        w.root->transform().translate(glm::vec3(0, 0, 1.4f * kFrame));
        frame(kFrame);
    }
    // Walking changes the swing angle from frame to frame, so the limbs are written again.
    EXPECT_NE(w.legL->version(), before);
    EXPECT_GT(std::abs(reach(w.legL)), 1e-3f);
}

TEST_F(MotionTest, ParticleBurstPlaysFadesAndStops) {
    GameObject& fx = GameObject::create("Coins");
    fx.setActive(false);  // configured before it wakes, as a scene file does
    auto* p = fx.addComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->looping = false;
    p->burstCount = 20;
    p->rate = 0.f;
    p->lifetime = 0.5f;
    p->duration = 0.1f;
    fx.setActive(true);
    EXPECT_FALSE(p->isPlaying());
    p->play();
    // The burst is there as soon as play() returns, before any frame has run.
    EXPECT_EQ(p->particles().size(), 20u);
    EXPECT_TRUE(p->isPlaying());
    // Younger than the 0.5 s lifetime, so the particles are still alive and have risen.
    run(0.3f);
    EXPECT_GT(p->particles().front().position.y, 0.f);
    // At 0.6 s both the 0.1 s duration and the particles' lifetime are over, and nothing is left
    // to keep the effect playing.
    run(0.3f);
    EXPECT_FALSE(p->isPlaying());

    p->looping = true;
    p->rate = 30.f;
    p->burstCount = 0;
    p->play();
    // Twice the lifetime, so births and deaths have balanced before the particles are counted.
    run(1.f);
    EXPECT_TRUE(p->isEmitting());
    EXPECT_NEAR(static_cast<float>(p->particles().size()), 15.f, 2.f);  // 30/s living 0.5 s
    p->stop();
    // Longer than the lifetime, so even a particle born just before stop() has gone.
    run(0.6f);
    EXPECT_FALSE(p->isPlaying());
}

TEST_F(MotionTest, ParticlesGrowAndChangeColourOverTheirLifeAndEndWhereTheHitTestSays) {
    GameObject& fx = GameObject::create("Smoke");
    fx.setActive(false);
    auto* p = fx.addComponent<ParticleSystem>();
    p->playOnAwake = false;
    p->rate = 0.f;
    p->lifetime = 2.f;
    p->startSize = 1.f;
    p->endSize = 3.f;
    p->color = Color(0.2f, 0.2f, 0.2f, 1.f);
    p->startSpeed = 0.f;
    fx.setActive(true);
    EXPECT_EQ(p->colorAt(1.f), p->color) << "without an end colour the colour stays";
    p->endColor = Color(0.6f, 0.4f, 0.2f, 0.f);
    p->emit(1);
    // Half of the 2 s lifetime, which puts size and colour midway between their start and end
    // values.
    run(1.f);
    ASSERT_EQ(p->particles().size(), 1u);
    EXPECT_NEAR(p->sizeOf(p->particles().front()), 2.f, 0.05f) << "halfway from 1 to 3";
    const Color mid = p->colorAt(0.5f);
    EXPECT_NEAR(mid.r, 0.4f, 1e-5f);
    EXPECT_NEAR(mid.a, 0.5f, 1e-5f);

    // Falling drops that meet the plane y = 0 end on it, and the system says where.
    p->clear();
    p->gravity = 10.f;
    // Gets the stretch a particle covers in a step. Ending above the plane is no hit; otherwise
    // the crossing is found by proportion: from y = 1 to y = -1 the share is 1 / 2, the middle of
    // the stretch.
    p->hitTest = [](glm::vec3 from, glm::vec3 to, glm::vec3& hit) {
        if (to.y > 0.f) return false;
        hit = from + (to - from) * (from.y / (from.y - to.y));
        return true;
    };
    // With no start speed a fall of h metres takes sqrt(2h / 10) seconds: 1 s from 5 m and 2 s
    // from 20 m. The different x values tell which drop has landed.
    p->emitAt({3.f, 5.f, 0.f}, 1);
    p->emitAt({-2.f, 20.f, 0.f}, 1);
    int landed = 0;
    // Ends at the first landing, which leaves the higher drop in the air for the checks below.
    for (int i = 0; i < 120 && landed == 0; ++i) {
        frame(kFrame);
        for (const glm::vec3& h : p->hits()) {
            EXPECT_NEAR(h.x, 3.f, 1e-4f);
            EXPECT_NEAR(h.y, 0.f, 1e-4f);
            ++landed;
        }
    }
    EXPECT_EQ(landed, 1) << "the drop from 5 m lands within a second (1 s); the one from 20 m is still falling";
    // The drop that landed was removed; the survivor is told by its x of -2.
    ASSERT_EQ(p->particles().size(), 1u);
    EXPECT_NEAR(p->particles().front().position.x, -2.f, 1e-4f);
    frame(kFrame);
    EXPECT_TRUE(p->hits().empty()) << "hits are those of the last step only";
}

TEST_F(MotionTest, ARunningEffectKeepsItsParticlesInOnePlaceInMemory) {
    GameObject& fx = GameObject::create("Jet");
    auto* p = fx.addComponent<ParticleSystem>();
    p->rate = 400.f;
    p->lifetime = 0.5f;
    // Above the 200 particles that 400 a second living 0.5 s settle at, so the limit never holds
    // back the emission here.
    p->maxParticles = 300;
    run(0.2f);
    // Taken while only about 80 particles are alive. The number still grows to 200 afterwards, so
    // this also shows that the growth doesn't move the storage.
    const void* storage = p->particles().data();
    for (int i = 0; i < 120; ++i) {
        frame(kFrame);
        EXPECT_EQ(p->particles().data(), storage) << "frame " << i;
    }
    EXPECT_NEAR(static_cast<float>(p->particles().size()), 200.f, 2.f) << "400/s living 0.5 s";
}

TEST_F(MotionTest, ParticlesBornInOneLongStepAreSpreadAlongItAsAStream) {
    GameObject& fx = GameObject::create("Jet");
    fx.setActive(false);
    auto* p = fx.addComponent<ParticleSystem>();
    p->rate = 100.f;
    p->lifetime = 5.f;
    p->spread = 0.f;
    p->startSpeed = 10.f;
    fx.setActive(true);
    frame(0.1f);  // a slow frame: ten drops
    ASSERT_EQ(p->particles().size(), 10u);
    std::vector<float> heights;
    for (const ParticleSystem::Particle& q : p->particles()) {
        EXPECT_GT(q.age, 0.f);
        EXPECT_LE(q.age, 0.1f);
        // Without spread each drop rises straight up at 10 m/s, so one 0.03 s old must be at 0.3
        // m.
        EXPECT_NEAR(q.position.y, q.age * 10.f, 1e-4f) << "each where its own age puts it";
        heights.push_back(q.position.y);
    }
    std::sort(heights.begin(), heights.end());
    // Births are 0.01 s apart, so neighbours should be 0.1 m apart; half of that is demanded.
    // Sorting first spares the test any assumption about the order of the particles.
    for (size_t i = 1; i < heights.size(); ++i) EXPECT_GT(heights[i] - heights[i - 1], 0.05f) << "no two drops in one place";
}

}  // namespace
}  // namespace cf
