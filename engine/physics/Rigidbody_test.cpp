#include <gmock/gmock.h>

#include <algorithm>
#include <string>

#include <glm/gtc/constants.hpp>

#include "engine/core/CoreLog.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTesting.h"

namespace cf {
namespace {

using testing::makeBall;
using testing::makeBox;

class RigidbodyTest : public testing::EngineTest {};

TEST_F(RigidbodyTest, AtTimeScaleOneThousandthPhysicsMovesOnlyWithTheFixedStepsThatRun) {
    GameObject& ball = makeBall("Ball", {0, 10, 0});
    Time::setTimeScale(0.001f);
    frames(600, 1.f / 60.f);  // 10 real seconds: 0.01 s of game time, no fixed step yet
    EXPECT_EQ(ball.transform().position().y, 10.f);
    EXPECT_EQ(ball.getComponent<Rigidbody>()->velocity(), glm::vec3(0.f));
    while (Time::fixedTime() == 0.f) frame(1.f / 60.f);
    // Exactly one 0.02 s step of free fall.
    EXPECT_NEAR(ball.getComponent<Rigidbody>()->velocity().y, -9.81f * 0.02f, 1e-4f);
    EXPECT_NEAR(ball.transform().position().y, 10.f - 9.81f * 0.02f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, MadeKinematicItStopsWhereItIsAndFallsFromRestWhenFreed) {
    GameObject& ball = makeBall("Ball", {0, 10, 0});
    auto* rb = ball.getComponent<Rigidbody>();
    rb->setVelocity({5, 0, 0});
    frames(10, 0.02f);
    const glm::vec3 stopped = ball.transform().position();
    ASSERT_GT(stopped.x, 0.5f);
    rb->setIsKinematic(true);
    frames(20, 0.02f);
    EXPECT_EQ(ball.transform().position(), stopped);
    EXPECT_EQ(rb->velocity(), glm::vec3(0.f));
    rb->addForce({1000, 0, 0});  // ignored while kinematic
    rb->setIsKinematic(false);
    frame(0.02f);
    EXPECT_NEAR(rb->velocity().x, 0.f, 1e-5f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * 0.02f, 1e-4f);
}

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsTransform) {
    GameObject& ball = makeBall("Ball", {0, 0, 0});
    ball.getComponent<Rigidbody>()->setIsKinematic(true);
    frames(5, 0.02f);
    ball.transform().setPosition({3, 4, 5});
    frame(0.02f);
    EXPECT_EQ(ball.transform().position(), glm::vec3(3, 4, 5));
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3, 10, 5}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &ball);
}

TEST_F(RigidbodyTest, BodiesThatComeAndGoAmongStillCollidersAreSimulatedLikeTheFirst) {
    // A street of still colliders, stepped a while before anything that moves comes in.
    makeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    for (int i = 0; i < 20; ++i) makeBox("Post" + std::to_string(i), {-10.f + static_cast<float>(i), 0.5f, 8.f});
    frames(5, 0.02f);
    GameObject& early = makeBall("Early", {5, 0.5f, 0});
    frames(5, 0.02f);
    // A ball resting on the ground, and a kinematic paddle that comes later and sweeps into it
    // at 2 m/s: the push takes the ball up to the paddle's speed at once.
    GameObject& ball = makeBall("Ball", {0, 0.5f, 0});
    frames(20, 0.02f);
    GameObject& paddle = makeBox("Paddle", {-2, 0.5f, 0}, {0.5f, 1, 2});
    paddle.addComponent<Rigidbody>()->setIsKinematic(true);
    auto* rb = ball.getComponent<Rigidbody>();
    float x = -2.f, fastest = 0.f;
    int steps = 0;
    for (int i = 0; i < 60 && steps < 3; ++i) {
        paddle.transform().setPosition({x += 0.04f, 0.5f, 0});
        frame(0.02f);
        if (rb->velocity().x > 0.05f) {
            ++steps;
            fastest = std::max(fastest, rb->velocity().x);
        }
    }
    ASSERT_EQ(steps, 3) << "the paddle never reached the ball";
    EXPECT_GT(fastest, 1.6f);
    // Another body leaves (the world's list of objects is reordered) and a new one drops in:
    // it lands on the ground and rests there.
    GameObject::destroy(early);
    frame(0.02f);
    GameObject& late = makeBall("Late", {-5, 3, -5});
    frames(100, 0.02f);
    EXPECT_NEAR(late.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(late.getComponent<Rigidbody>()->velocity().y, 0.f, 0.05f);
    // At rest it is put to sleep (its island found still), and a push wakes it.
    frames(300, 0.02f);
    EXPECT_TRUE(late.getComponent<Rigidbody>()->isSleeping());
    late.getComponent<Rigidbody>()->setVelocity({1, 0, 0});
    frames(5, 0.02f);
    EXPECT_FALSE(late.getComponent<Rigidbody>()->isSleeping());
    EXPECT_GT(late.transform().position().x, -4.97f);  // and it rolls off
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByTheirRule) {
    struct Case {
        ForceMode mode;
        float expectedVx;  // mass 2, push of 10 along x, after one 0.02 s step
    };
    const Case cases[] = {
        {ForceMode::Force, 10.f / 2.f * 0.02f},
        {ForceMode::Acceleration, 10.f * 0.02f},
        {ForceMode::Impulse, 10.f / 2.f},
        {ForceMode::VelocityChange, 10.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& ball = makeBall("Ball", {0, 0, 0}, 0.5f, false);
        auto* rb = ball.getComponent<Rigidbody>();
        rb->setMass(2.f);
        rb->addForce({10, 0, 0}, c.mode);
        frame(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f);
        // Nothing carries over into the next step.
        frame(0.02f);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f);
        GameObject::destroy(ball);
        frame(0.001f);
    }
}

TEST_F(RigidbodyTest, TheDefaultForceModeIsContinuousForce) {
    GameObject& ball = makeBall("Ball", {0, 0, 0}, 0.5f, false);
    auto* rb = ball.getComponent<Rigidbody>();
    rb->addForce({0, 0, 800});
    frame(0.02f);
    EXPECT_NEAR(rb->velocity().z, 800.f * 0.02f, 1e-3f);
}

TEST_F(RigidbodyTest, BadSettingsAreRefusedWithAnErrorLine) {
    std::vector<std::string> errors;
    detail::setCoreLogSink([&](char level, std::string_view text) {
        if (level == 'E') errors.emplace_back(text);
    });
    GameObject& ball = makeBall("Ball", {0, 0, 0});
    auto* rb = ball.getComponent<Rigidbody>();
    rb->setMass(0.f);
    rb->setMass(-3.f);
    detail::setCoreLogSink({});
    EXPECT_EQ(rb->mass(), 1.f);
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(RigidbodyTest, GravityDragAndConstraints) {
    GameObject& floating = makeBall("Floating", {0, 0, 0}, 0.5f, false);
    GameObject& dragged = makeBall("Dragged", {10, 0, 0}, 0.5f, false);
    GameObject& railed = makeBall("Railed", {20, 0, 0});
    dragged.getComponent<Rigidbody>()->setDrag(5.f);
    dragged.getComponent<Rigidbody>()->setVelocity({0, 0, 10});
    railed.getComponent<Rigidbody>()->setConstraints(FreezePositionY);
    frames(50, 0.02f);
    EXPECT_EQ(floating.transform().position(), glm::vec3(0, 0, 0));
    // v *= (1 - 5 * 0.02) per step: 10 * 0.9^50
    EXPECT_NEAR(dragged.getComponent<Rigidbody>()->velocity().z, 10.f * std::pow(0.9f, 50.f), 0.01f);
    EXPECT_NEAR(railed.transform().position().y, 0.f, 1e-5f);
}

TEST_F(RigidbodyTest, ExplosionPushesNearbyBodiesOutwardOnce) {
    GameObject& near = makeBall("Near", {2, 0, 0}, 0.5f, false);
    GameObject& far = makeBall("Far", {0, 0, 20}, 0.5f, false);
    GameObject& parked = makeBall("Parked", {-2, 0, 0}, 0.5f, false);
    parked.getComponent<Rigidbody>()->setIsKinematic(true);
    EXPECT_EQ(Physics::explosionForce(1000.f, {0, 0, 0}, 5.f), 1);
    frames(3, 0.02f);
    const glm::vec3 v = near.getComponent<Rigidbody>()->velocity();
    EXPECT_GT(v.x, 1.f);
    EXPECT_NEAR(v.y, 0.f, 1e-4f);
    EXPECT_EQ(far.getComponent<Rigidbody>()->velocity(), glm::vec3(0.f));
    EXPECT_EQ(parked.transform().position(), glm::vec3(-2, 0, 0));
    // Once: the speed does not keep growing.
    frames(3, 0.02f);
    EXPECT_NEAR(near.getComponent<Rigidbody>()->velocity().x, v.x, 1e-4f);
}

TEST_F(RigidbodyTest, ABodyTurnsAboutItsCenterOfMass) {
    GameObject& bar = makeBox("Bar", {0, 0, 0}, {3, 0.2f, 0.2f});
    auto* rb = bar.addComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setAngularDrag(0.f);
    rb->setCenterOfMass({1, 0, 0});
    frames(5, 0.02f);
    EXPECT_NEAR(glm::length(bar.transform().position()), 0.f, 1e-5f);  // at rest nothing drifts
    rb->setAngularVelocity({0, glm::pi<float>(), 0});
    frames(50, 0.02f);
    // Half a turn about the point 1 to the right: the origin ends 2 to the right.
    EXPECT_NEAR(bar.transform().position().x, 2.f, 0.02f);
    EXPECT_NEAR(bar.transform().position().z, 0.f, 0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({3.4f, 5, 0}, {0, -1, 0}, hit));  // the bar now spans x 0.5 .. 3.5
    EXPECT_EQ(hit.gameObject(), &bar);
}

TEST_F(RigidbodyTest, VelocitySetOnAnInactiveObjectAppliesWhenItWakes) {
    GameObject& ball = GameObject::create("Ball");
    ball.setActive(false);
    ball.addComponent<SphereCollider>();
    auto* rb = ball.addComponent<Rigidbody>();
    rb->setUseGravity(false);
    rb->setVelocity({1, 0, 0});
    frames(5, 0.02f);
    EXPECT_EQ(ball.transform().position(), glm::vec3(0.f));
    ball.setActive(true);
    frames(5, 0.02f);
    EXPECT_NEAR(ball.transform().position().x, 0.1f, 1e-4f);
}

}  // namespace
}  // namespace cf
