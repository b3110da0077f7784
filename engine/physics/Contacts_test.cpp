#include <gmock/gmock.h>

#include <cmath>

#include "engine/core/CoreLog.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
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

TEST_F(ContactsTest, ATriggerCarriedByAWalkerMeetsAPostWhereItStandsEitherWay) {
    // A walker (a kinematic body moved by its Transform) carries a trigger 1 m wide past a
    // post 1 m wide at x = 3, a few centimetres a frame, there and back: the trigger meets the
    // post while they overlap (x within 2..4) and at no other place, and a ray that wants
    // triggers finds it where it is, not where it was.
    GameObject& walker = GameObject::create("Walker");
    walker.addComponent<Rigidbody>()->setIsKinematic(true);
    GameObject& sense = makeBox("Sense", {0, 1, 0}, {1, 2, 1}, true);
    sense.transform().setParent(&walker.transform());
    sense.addComponent<ContactProbe>();
    makeBox("Post", {3, 0.5f, 0}, {1, 1, 1});  // lower than the trigger: a ray from above meets the trigger first
    frames(3, 0.02f);
    ASSERT_THAT(takeJournal(), ::testing::IsEmpty());
    struct Leg {
        const char* what;
        float from, to;
        float enterAfter, exitAfter;  // the x at which the overlap begins and ends on this leg
    };
    for (const Leg leg : {Leg{"out", 0.f, 6.f, 2.f, 4.f}, Leg{"back", 6.f, 0.f, 4.f, 2.f}}) {
        SCOPED_TRACE(leg.what);
        const float way = leg.to > leg.from ? 1.f : -1.f;
        float enteredAt = -100.f, leftAt = -100.f;
        int enters = 0, exits = 0, stays = 0;
        for (float x = leg.from; (leg.to - x) * way > 0.f;) {
            x += 0.04f * way;
            walker.transform().setPosition({x, 0, 0});
            frame(0.02f);
            const auto lines = takeJournal();
            if (count(lines, "Sense.triggerEnter:Post")) enteredAt = x;
            if (count(lines, "Sense.triggerExit:Post")) leftAt = x;
            enters += count(lines, "Sense.triggerEnter:Post");
            exits += count(lines, "Sense.triggerExit:Post");
            stays += count(lines, "Sense.triggerStay:Post");
            RaycastHit hit;
            const bool here = Physics::raycast({x, 5, 0}, {0, -1, 0}, hit, 10.f, ~0, QueryTriggers::Collide);
            ASSERT_TRUE(here);
            EXPECT_EQ(hit.gameObject(), &sense) << "at x " << x;
            // A metre and a half behind, away from the post: nothing there any more.
            const float behind = x - 1.5f * way;
            if (std::abs(behind - 3.f) > 1.f) {
                EXPECT_FALSE(Physics::raycast({behind, 5, 0}, {0, -1, 0}, hit, 10.f, ~0, QueryTriggers::Collide))
                    << "at x " << x;
            }
        }
        EXPECT_EQ(enters, 1);
        EXPECT_EQ(exits, 1);
        EXPECT_GT(stays, 30);  // some 2 m of overlap at 4 cm a frame
        EXPECT_NEAR(enteredAt, leg.enterAfter, 0.06f);
        EXPECT_NEAR(leftAt, leg.exitAfter, 0.12f);
    }
}

// A trigger moved by code frame after frame, then put under a walker's body (or taken from
// under it) and moved on: from then on it meets what a body meets (a still post), or, on its
// own again, nothing without a body, however many frames it was moved the other way before.
TEST_F(ContactsTest, ATriggerPutUnderABodyOrTakenFromItMeetsWhatItsNewBodyMeets) {
    for (const bool startsUnder : {false, true}) {
        SCOPED_TRACE(startsUnder ? "taken from under the walker" : "put under the walker");
        GameObject& walker = GameObject::create("Walker");
        walker.addComponent<Rigidbody>()->setIsKinematic(true);
        walker.transform().setPosition({-6, 0, 0});
        GameObject& sense = makeBox("Sense", {-6, 1, 0}, {1, 2, 1}, true);
        if (startsUnder) sense.transform().setParent(&walker.transform());
        sense.addComponent<ContactProbe>();
        GameObject& post = makeBox("Post", {3, 0.5f, 0}, {1, 1, 1});
        // Moved by code, away from the post, for a while.
        for (int i = 0; i < 10; ++i) {
            (startsUnder ? walker : sense).transform().setPosition({-6.f + 0.05f * static_cast<float>(i), startsUnder ? 0.f : 1.f, 0});
            frame(0.02f);
        }
        ASSERT_THAT(takeJournal(), ::testing::IsEmpty());
        sense.transform().setParent(startsUnder ? nullptr : &walker.transform());
        // Walker and trigger onto the post.
        walker.transform().setPosition({3, 0, 0});
        sense.transform().setPosition({3, 1, 0});
        frames(3, 0.02f);
        const auto lines = takeJournal();
        EXPECT_EQ(count(lines, "Sense.triggerEnter:Post"), startsUnder ? 0 : 1);
        GameObject::destroyImmediate(walker);
        if (startsUnder) GameObject::destroyImmediate(sense);
        GameObject::destroyImmediate(post);
        frames(2, 0.02f);
        takeJournal();
    }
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
