#include <gmock/gmock.h>

#include "engine/core/CoreLog.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsTesting.h"

namespace cf {
namespace {

using testing::ContactProbe;
using testing::count;
using testing::makeBall;
using testing::makeBox;
using ::testing::ElementsAre;

class ContactsTest : public testing::EngineTest {
protected:
    // A still ball (no gravity) inside a trigger box, both with probes.
    void ballInTrigger() {
        GameObject& zone = makeBox("Zone", {0, 0, 0}, glm::vec3(4.f), true);
        zone.addComponent<ContactProbe>();
        GameObject& ball = makeBall("Ball", {0, 0, 0}, 0.5f, false);
        ball.addComponent<ContactProbe>();
        zone_ = &zone;
        ball_ = &ball;
    }
    GameObject* zone_ = nullptr;
    GameObject* ball_ = nullptr;
};

TEST_F(ContactsTest, TriggerStayComesEveryFixedStepWhateverTheFrameRate) {
    ballInTrigger();
    struct Case {
        float frameDt;
        int frames;
    };
    // 60 fps (some frames without a fixed step), 50 fps, and 20 fps (several steps a frame).
    int steps = 0;
    for (const Case c : {Case{1.f / 60.f, 90}, Case{0.02f, 50}, Case{0.05f, 20}}) {
        for (int i = 0; i < c.frames; ++i) {
            const float before = Time::fixedTime();
            frame(c.frameDt);
            steps += static_cast<int>(std::lround((Time::fixedTime() - before) / 0.02f));
        }
    }
    const auto lines = takeJournal();
    ASSERT_GT(steps, 100);
    EXPECT_EQ(count(lines, "Zone.triggerEnter:Ball"), 1);
    EXPECT_EQ(count(lines, "Ball.triggerEnter:Zone"), 1);
    EXPECT_EQ(count(lines, "Zone.triggerStay:Ball"), steps - 1);
    EXPECT_EQ(count(lines, "Ball.triggerStay:Zone"), steps - 1);
    EXPECT_EQ(count(lines, "Zone.triggerExit:Ball"), 0);
}

TEST_F(ContactsTest, ABodyAtRestInsideATriggerKeepsStaying) {
    makeBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    GameObject& zone = makeBox("Zone", {0, 1, 0}, glm::vec3(4.f), true);
    zone.addComponent<ContactProbe>();
    GameObject& ball = makeBall("Ball", {0, 0.5f, 0});
    frames(300, 0.02f);  // 6 s: long enough for a resting body to be put to sleep
    ASSERT_TRUE(ball.getComponent<Rigidbody>()->isSleeping());
    takeJournal();
    frames(10, 0.02f);
    EXPECT_EQ(count(takeJournal(), "Zone.triggerStay:Ball"), 10);
}

TEST_F(ContactsTest, LeavingATriggerSendsExitOnceAndEnteringAgainSendsEnter) {
    ballInTrigger();
    frames(3, 0.02f);
    ball_->transform().setPosition({10, 0, 0});
    frames(3, 0.02f);
    ball_->transform().setPosition({0, 0, 0});
    frames(2, 0.02f);
    const auto lines = takeJournal();
    EXPECT_EQ(count(lines, "Zone.triggerEnter:Ball"), 2);
    EXPECT_EQ(count(lines, "Zone.triggerExit:Ball"), 1);
    EXPECT_EQ(count(lines, "Ball.triggerExit:Zone"), 1);
}

TEST_F(ContactsTest, DeactivatingOrDestroyingEitherSideSendsExitToTheOtherOnly) {
    struct Case {
        const char* what;
        bool destroyBall;  // otherwise deactivate the trigger
    };
    for (const Case c : {Case{"deactivate trigger", false}, Case{"destroy ball", true}}) {
        SCOPED_TRACE(c.what);
        ballInTrigger();
        frames(2, 0.02f);
        takeJournal();
        if (c.destroyBall) {
            GameObject::destroy(*ball_);
            frame(0.001f);  // the sweep at the end of the frame
            EXPECT_THAT(takeJournal(), ElementsAre("Zone.triggerExit:Ball"));
        } else {
            zone_->setActive(false);
            EXPECT_THAT(takeJournal(), ElementsAre("Ball.triggerExit:Zone"));
            frames(2, 0.02f);
            EXPECT_THAT(takeJournal(), ::testing::IsEmpty());
            zone_->setActive(true);
            frame(0.02f);
            EXPECT_THAT(takeJournal(), ::testing::UnorderedElementsAre("Zone.triggerEnter:Ball", "Ball.triggerEnter:Zone"));
            GameObject::destroy(*zone_);
            frame(0.001f);
            EXPECT_THAT(takeJournal(), ElementsAre("Ball.triggerExit:Zone"));
            GameObject::destroy(*ball_);
            frame(0.001f);
        }
        takeJournal();
    }
}

TEST_F(ContactsTest, TwoCollidersWithoutABodyNeverReport) {
    makeBox("Zone", {0, 0, 0}, glm::vec3(4.f), true).addComponent<ContactProbe>();
    makeBox("Wall", {0, 0, 0}, glm::vec3(1.f)).addComponent<ContactProbe>();
    frames(5, 0.02f);
    EXPECT_THAT(takeJournal(), ::testing::IsEmpty());
}

TEST_F(ContactsTest, CollisionEnterGoesToBothSidesOnceWithVelocityAndContacts) {
    makeBox("Ground", {0, -0.5f, 0}, {20, 1, 20}).addComponent<ContactProbe>();
    GameObject& ball = makeBall("Ball", {0, 2.5f, 0});
    auto* probe = ball.addComponent<ContactProbe>();
    frames(150, 0.02f);
    const auto lines = takeJournal();
    EXPECT_EQ(count(lines, "Ball.collisionEnter:Ground"), 1);
    EXPECT_EQ(count(lines, "Ground.collisionEnter:Ball"), 1);
    // Fell 2 m: about 6.3 m/s downwards when it touched.
    EXPECT_LT(probe->last.relativeVelocity.y, -5.5f);
    EXPECT_GT(probe->last.relativeVelocity.y, -7.f);
    ASSERT_FALSE(probe->last.contacts.empty());
    EXPECT_NEAR(probe->last.contacts[0].normal.y, 1.f, 1e-3f);  // the ground pushes the ball up
    EXPECT_NEAR(probe->last.contacts[0].point.y, 0.f, 0.05f);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f);
}

TEST_F(ContactsTest, ChildCollidersReportToTheirBodysObjectWithTheirOwnCollider) {
    GameObject& car = GameObject::create("Car");
    car.addComponent<Rigidbody>()->setUseGravity(false);
    car.addComponent<ContactProbe>();
    GameObject& bumper = makeBox("Bumper", {0, 0, 2}, glm::vec3(1.f));
    bumper.transform().setParent(&car.transform());
    GameObject& zone = makeBox("Zone", {0, 0, 5}, glm::vec3(2.f), true);
    zone.addComponent<ContactProbe>();
    frames(2, 0.02f);
    EXPECT_THAT(takeJournal(), ::testing::IsEmpty());
    car.getComponent<Rigidbody>()->setVelocity({0, 0, 10});
    frames(10, 0.02f);
    const auto lines = takeJournal();
    EXPECT_EQ(count(lines, "Car.triggerEnter:Zone"), 1);
    EXPECT_EQ(count(lines, "Zone.triggerEnter:Bumper"), 1);
    // The body moved its child along.
    EXPECT_GT(bumper.transform().position().z, 3.f);
}

class Thrower : public Component {
public:
    void onTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(ContactsTest, AThrowingHandlerIsAnErrorLineAndOthersStillHear) {
    std::vector<std::string> errors;
    detail::setCoreLogSink([&](char level, std::string_view text) {
        if (level == 'E') errors.emplace_back(text);
    });
    ballInTrigger();
    zone_->addComponent<Thrower>();
    frame(0.02f);
    detail::setCoreLogSink({});
    EXPECT_EQ(count(takeJournal(), "Ball.triggerEnter:Zone"), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("boom"));
}

}  // namespace
}  // namespace cf
