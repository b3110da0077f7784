/*
 * Drives a character controller through falling, walking, blocking, step climbing, triggers and a
 * move while inactive, then checks where its Transform ends up. The fixture gives each test a
 * fresh ground plane and walker. walk() alternates a frame with a simpleMove(), while single
 * move() calls test one displacement with no frame in between. Trigger events are read from the
 * journal a probe writes, which takeJournal() empties.
 */
#include <gmock/gmock.h>

#include "engine/core/CoreLog.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTesting.h"

namespace cf {
namespace {

using testing::ContactProbe;
using testing::count;
using testing::makeBox;

class CharacterControllerTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject& ground = GameObject::create("Ground");
        ground.addComponent<MeshCollider>()->setPrimitive(PrimitiveType::Plane);
        // The plane is 10 x 10 before scaling, so this makes 100 x 100 units of ground with its
        // surface at y = 0.
        ground.transform().setLocalScale({10, 1, 10});
        // A capsule 2 high standing on the ground: its Transform is at its middle.
        walker = &GameObject::create("Walker");
        // The feet start 0.05 above the ground instead of inside it.
        walker->transform().setPosition({0, 1.05f, 0});
        cc = walker->addComponent<CharacterController>();
    }
    // Walks at `speed` for `seconds` of 60 fps frames, as a walking script does.
    void walk(glm::vec3 speed, float seconds) {
        // The product is cut to whole frames: 0.2 s gives 12 of them, 2 s gives 120.
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            frame(1.f / 60.f);
            cc->simpleMove(speed);
        }
    }
    GameObject* walker = nullptr;
    CharacterController* cc = nullptr;
};

TEST_F(CharacterControllerTest, FallsUnderGravityUntilGrounded) {
    walker->transform().setPosition({0, 4, 0});
    // The feet start 3 above the ground and 12 frames of falling cover only about 0.2, so the
    // walker must still be in the air.
    walk({0, 0, 0}, 0.2f);
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(walker->transform().position().y, 3.9f);
    walk({0, 0, 0}, 2.f);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(walker->transform().position().y, 1.f, 0.03f);
}

TEST_F(CharacterControllerTest, WalksAtItsSpeedAndStopsAtAWall) {
    walk({0, 0, 1}, 1.f);
    EXPECT_NEAR(walker->transform().position().z, 1.f, 0.05f);
    EXPECT_TRUE(cc->isGrounded());

    makeBox("Wall", {3, 1, 0}, {1, 4, 10});
    // Unblocked, this single move would end at x = 5, beyond the wall's far face at 3.5.
    const int flags = cc->move({5, 0, 0});
    EXPECT_TRUE(flags & CollidedSides);
    // The wall's face is at x = 2.5; the capsule's radius is 0.5.
    EXPECT_NEAR(walker->transform().position().x, 2.f, 0.03f);
    EXPECT_NEAR(walker->transform().position().y, 1.05f, 0.05f);
}

TEST_F(CharacterControllerTest, SlidesAlongAWallHitAtAnAngle) {
    makeBox("Wall", {3, 1, 0}, {1, 4, 20});
    cc->move({5, 0, 2});
    EXPECT_NEAR(walker->transform().position().x, 2.f, 0.03f);
    // The wall takes the x part of the move; most of the 2 along z has to survive as sliding.
    EXPECT_GT(walker->transform().position().z, 1.5f);
}

TEST_F(CharacterControllerTest, ClimbsAStepUpToItsStepOffsetOnly) {
    struct Case {
        float stepHeight;
        bool climbs;
    };
    // One height lies below the step offset and one above. Both passes share the walker, so each
    // resets its position first and removes its step at the end.
    for (const Case c : {Case{0.2f, true}, Case{0.6f, false}}) {
        SCOPED_TRACE(c.stepHeight);
        walker->transform().setPosition({0, 1.05f, 0});
        walk({0, 0, 0}, 0.1f);
        GameObject& step = makeBox("Step", {0, c.stepHeight / 2.f, 3.f}, {4, c.stepHeight, 2});
        // Four units of walking, enough to pass the step's middle at z = 3 if it can be climbed.
        walk({0, 0, 2}, 2.f);
        const glm::vec3 p = walker->transform().position();
        if (c.climbs) {
            EXPECT_GT(p.z, 3.f);
            EXPECT_NEAR(p.y, 1.f + c.stepHeight, 0.05f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_NEAR(p.z, 1.5f, 0.05f);  // the step's face at z = 2 minus the radius
            EXPECT_NEAR(p.y, 1.f, 0.05f);
        }
        GameObject::destroyImmediate(step);
    }
}

TEST_F(CharacterControllerTest, TriggersSeeTheCharacter) {
    GameObject& zone = makeBox("Zone", {0, 1, 3}, {2, 2, 2}, true);
    zone.addComponent<ContactProbe>();
    // This ends near z = 4, with the capsule still reaching into the zone (z 2 to 4); the second
    // walk carries it out.
    walk({0, 0, 2}, 2.f);
    EXPECT_EQ(count(takeJournal(), "Zone.triggerEnter:Walker"), 1);
    walk({0, 0, 2}, 2.f);
    EXPECT_EQ(count(takeJournal(), "Zone.triggerExit:Walker"), 1);
}

TEST_F(CharacterControllerTest, MovingAnInactiveControllerIsAnErrorLine) {
    std::vector<std::string> errors;
    detail::setCoreLogSink([&](char level, std::string_view text) {
        if (level == 'E') errors.emplace_back(text);
    });
    walker->setActive(false);
    cc->move({1, 0, 0});
    // The capturing sink refers to the local `errors`, so it is replaced before an ASSERT can
    // leave the function.
    detail::setCoreLogSink({});
    EXPECT_EQ(walker->transform().position().x, 0.f);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::HasSubstr("inactive"));
}

TEST_F(CharacterControllerTest, RaysDoNotHitTheColliderTheyStartIn) {
    RaycastHit hit;
    // The ray starts at the middle of the walker's own capsule, which must not be reported.
    ASSERT_TRUE(Physics::raycast(walker->transform().position(), {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject()->name(), "Ground");
}

}  // namespace
}  // namespace cf
