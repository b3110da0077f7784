#include <gmock/gmock.h>

#include "engine/physics/CharacterController.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/PhysicsTesting.h"
#include "engine/physics/PhysicsWorld.h"

namespace cf {
namespace {

using testing::makeBall;
using testing::makeBox;

class QueriesTest : public testing::EngineTest {};

TEST_F(QueriesTest, RaycastReportsTheNearestColliderOnTheMaskedLayers) {
    GameObject& near = makeBox("Near", {0, 0, 5});
    GameObject& trigger = makeBox("Zone", {0, 0, 3}, glm::vec3(1.f), true);
    GameObject& far = makeBox("Far", {0, 0, 10});
    near.setLayer(0);
    far.setLayer(9);
    trigger.setLayer(9);
    struct Case {
        const char* what;
        int mask;
        QueryTriggers triggers;
        const GameObject* expected;
        float distance;
    };
    const Case cases[] = {
        {"everything", Physics::kAllLayers, QueryTriggers::Collide, &trigger, 2.5f},
        {"no triggers", Physics::kAllLayers, QueryTriggers::Ignore, &near, 4.5f},
        {"layer 9 only", 1 << 9, QueryTriggers::Ignore, &far, 9.5f},
        {"layer 9 with triggers", 1 << 9, QueryTriggers::Collide, &trigger, 2.5f},
        {"nothing on layer 4", 1 << 4, QueryTriggers::Collide, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f, c.mask, c.triggers);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.gameObject(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
        EXPECT_NEAR(hit.normal.z, -1.f, 1e-3f);
    }
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 4.f, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_FALSE(Physics::raycast({0, 0, 0}, {0, 0, 0}));  // no direction: nothing, no crash
}

// Colliders that stay put end up in the broadphase's tree of still objects, which is rebuilt
// whole when some came in. Rays find the same colliders before and after the rebuilds, and a
// collider that moved away and settled again is found where it is now, not where it was.
TEST_F(QueriesTest, RaysFindStillCollidersAfterTheirTreeIsRebuilt) {
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 40; ++i)
        boxes.push_back(&makeBox("Box" + std::to_string(i), {static_cast<float>(i % 8) * 3.f, 0.f, static_cast<float>(i / 8) * 3.f}));
    const auto downOnto = [](glm::vec3 at) {
        RaycastHit hit;
        const bool found = Physics::raycast(at + glm::vec3(0, 5, 0), {0, -1, 0}, hit, 10.f);
        return found ? hit.gameObject() : nullptr;
    };
    const auto allFound = [&](const char* when) {
        SCOPED_TRACE(when);
        for (GameObject* b : boxes) EXPECT_EQ(downOnto(b->transform().position()), b) << b->name();
    };
    allFound("just placed");
    const uint64_t before = PhysicsSystem::get().world().stillTreeBuilds();
    frames(5, 0.02f);
    EXPECT_GT(PhysicsSystem::get().world().stillTreeBuilds(), before) << "the settled colliders were gathered";
    allFound("settled");

    GameObject& moved = *boxes[13];
    const glm::vec3 was = moved.transform().position();
    moved.transform().setPosition({40.f, 0.f, 40.f});
    frame(0.02f);
    EXPECT_EQ(downOnto(was), nullptr);
    const uint64_t settledOnce = PhysicsSystem::get().world().stillTreeBuilds();
    frames(5, 0.02f);
    EXPECT_GT(PhysicsSystem::get().world().stillTreeBuilds(), settledOnce) << "the moved collider settled again";
    EXPECT_EQ(downOnto(was), nullptr);
    allFound("one moved and settled");
    frames(5, 0.02f);
    EXPECT_EQ(PhysicsSystem::get().world().stillTreeBuilds(), settledOnce + 1) << "nothing new: no rebuild";
}

TEST_F(QueriesTest, RaycastAllListsEveryHitNearestFirst) {
    makeBox("A", {0, 0, 8});
    makeBox("B", {0, 0, 3});
    const auto hits = Physics::raycastAll({0, 0, 0}, {0, 0, 1}, 50.f);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject()->name(), "B");
    EXPECT_EQ(hits[1].gameObject()->name(), "A");
}

TEST_F(QueriesTest, RaycastNamesTheChildColliderOfACompoundBody) {
    GameObject& car = GameObject::create("Car");
    GameObject& front = GameObject::create("Front", &car.transform());
    front.transform().setLocalPosition({0, 0, 2});
    front.addComponent<BoxCollider>();
    GameObject& back = GameObject::create("Back", &car.transform());
    back.transform().setLocalPosition({0, 0, -2});
    back.addComponent<BoxCollider>();
    car.addComponent<Rigidbody>()->setIsKinematic(true);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 5, -2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &back);
    EXPECT_EQ(hit.rigidbody, car.getComponent<Rigidbody>());
    ASSERT_TRUE(Physics::raycast({0, 5, 2}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.gameObject(), &front);
}

TEST_F(QueriesTest, SphereCastFindsADoorAheadEvenWhenItStartsTouchingIt) {
    // The walker's own capsule is at the start point and on a masked layer: it is skipped.
    GameObject& walker = GameObject::create("Walker");
    walker.setLayer(8);
    walker.addComponent<CharacterController>();
    struct Case {
        float doorAhead;  // distance from the start point to the door's face
        bool found;
        float distance;
    };
    const Case cases[] = {{0.4f, true, 0.f}, {0.9f, true, 0.3f}, {1.05f, true, 0.45f}, {1.2f, false, 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.doorAhead);
        GameObject& door = makeBox("Door", {0, 0, c.doorAhead + 0.05f}, {1, 2, 0.1f});
        door.setLayer(10);
        RaycastHit hit;
        const bool found = Physics::sphereCast(walker.transform().position(), 0.6f, walker.transform().forward(), hit,
                                               0.5f, (1 << 8) | (1 << 10));
        ASSERT_EQ(found, c.found);
        if (found) {
            EXPECT_EQ(hit.transform(), &door.transform());
            EXPECT_NEAR(hit.distance, c.distance, 0.01f);
        }
        GameObject::destroyImmediate(door);
    }
}

TEST_F(QueriesTest, OverlapSphereListsWhatTouchesIt) {
    makeBox("Inside", {0, 0, 0});
    makeBox("Touching", {1.2f, 0, 0});
    makeBox("Away", {5, 0, 0});
    makeBox("Zone", {0, 1, 0}, glm::vec3(1.f), true);
    std::vector<std::string> names;
    for (Collider* c : Physics::overlapSphere({0, 0, 0}, 1.f, Physics::kAllLayers, QueryTriggers::Ignore))
        names.push_back(c->name());
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Inside", "Touching"));
}

TEST_F(QueriesTest, StaticCollidersMovedByCodeAreFoundWhereTheyAreNow) {
    GameObject& wall = makeBox("Wall", {0, 0, 5});
    frame(0.02f);
    wall.transform().setPosition({0, 0, 20});
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 19.5f, 1e-3f);
    wall.transform().setLocalScale({1, 1, 4});
    ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_NEAR(hit.distance, 18.f, 1e-3f);
}

// Queries come many to a frame, most of them with nothing moved in between; whatever did move,
// come or go between two of them is where the second one looks.
TEST_F(QueriesTest, EachQuerySeesWhatChangedSinceTheQueryBefore) {
    GameObject& street = GameObject::create("Street");
    GameObject& wall = makeBox("Wall", {0, 0, 5});
    wall.transform().setParent(&street.transform());
    GameObject& ball = makeBall("Ball", {0, 0, 30}, 0.5f, false);
    frame(0.02f);
    auto nearest = [] {
        RaycastHit hit;
        return Physics::raycast({0, 0, 0}, {0, 0, 1}, hit, 100.f) ? hit.distance : -1.f;
    };
    EXPECT_NEAR(nearest(), 4.5f, 1e-3f);
    EXPECT_NEAR(nearest(), 4.5f, 1e-3f);  // nothing changed: the same answer
    street.transform().setPosition({0, 0, 10});  // the wall moves with its parent
    EXPECT_NEAR(nearest(), 14.5f, 1e-3f);
    GameObject& post = makeBox("Post", {0, 0, 8});  // one comes
    EXPECT_NEAR(nearest(), 7.5f, 1e-3f);
    post.setActive(false);  // and goes
    EXPECT_NEAR(nearest(), 14.5f, 1e-3f);
    wall.setActive(false);
    EXPECT_NEAR(nearest(), 29.5f, 1e-3f);  // the ball, a dynamic body
    ball.transform().setPosition({0, 0, 12});  // moved by code
    EXPECT_NEAR(nearest(), 11.5f, 1e-3f);
    GameObject::destroyImmediate(ball);
    EXPECT_FLOAT_EQ(nearest(), -1.f);
}

TEST_F(QueriesTest, IgnoredLayerPairsPassThroughEachOther) {
    GameObject& ground = makeBox("Ground", {0, -0.5f, 0}, {10, 1, 10});
    ground.setLayer(3);
    GameObject& ghost = makeBall("Ghost", {0, 1, 0});
    ghost.setLayer(4);
    Physics::ignoreLayerCollision(3, 4);
    EXPECT_TRUE(Physics::getIgnoreLayerCollision(4, 3));
    frames(50, 0.02f);
    EXPECT_LT(ghost.transform().position().y, -1.f);
}

// One kinematic body of two parts on different layers, one of them a trigger, with a ground the
// probes start inside: each query must answer for the part its filter lets through, and the
// ground on a layer the mask leaves out must neither be reported nor hide what lies ahead.
TEST_F(QueriesTest, FiltersPickThePartOfACompoundBodyAndSkipTheGroundAProbeStartsIn) {
    GameObject& ground = makeBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    ground.setLayer(0);
    GameObject& gate = GameObject::create("Gate");
    gate.transform().setPosition({0, 0.5f, 6});
    GameObject& door = GameObject::create("Door", &gate.transform());
    door.setLayer(8);
    door.addComponent<BoxCollider>()->setSize({2, 2, 0.2f});
    GameObject& sensor = GameObject::create("Sensor", &gate.transform());
    sensor.transform().setLocalPosition({0, 0, -3});
    sensor.setLayer(9);
    auto* zone = sensor.addComponent<BoxCollider>();
    zone->setSize({2, 2, 0.2f});
    zone->setIsTrigger(true);
    gate.addComponent<Rigidbody>()->setIsKinematic(true);

    struct Case {
        const char* what;
        int mask;
        QueryTriggers triggers;
        const GameObject* expected;  // null: nothing found
    };
    const Case cases[] = {
        {"door layer", 1 << 8, QueryTriggers::Collide, &door},
        {"door and sensor layers, triggers ignored", (1 << 8) | (1 << 9), QueryTriggers::Ignore, &door},
        {"door and sensor layers with triggers", (1 << 8) | (1 << 9), QueryTriggers::Collide, &sensor},
        {"sensor layer, triggers ignored", 1 << 9, QueryTriggers::Ignore, nullptr},
        {"a layer nobody is on", 1 << 12, QueryTriggers::Collide, nullptr},
    };
    // The sphere starts 0.1 deep in the ground, as the walker's door probe does.
    const glm::vec3 start(0, 0.5f, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool swept = Physics::sphereCast(start, 0.6f, {0, 0, 1}, hit, 20.f, c.mask, c.triggers);
        ASSERT_EQ(swept, c.expected != nullptr);
        if (swept) {
            EXPECT_EQ(hit.gameObject(), c.expected);
        }
        const bool cast = Physics::raycast(start, {0, 0, 1}, hit, 20.f, c.mask, c.triggers);
        ASSERT_EQ(cast, c.expected != nullptr);
        if (cast) {
            EXPECT_EQ(hit.gameObject(), c.expected);
        }
    }
    // Everything but the ground: the start touches the ground only, so the nearest hit is ahead.
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast(start, 0.6f, {0, 0, 1}, hit, 20.f, ~1, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject(), &door);
    EXPECT_NEAR(hit.distance, 6.f - 0.1f - 0.6f, 0.02f);
    // With the ground's layer in the mask the probe touches it where it starts.
    ASSERT_TRUE(Physics::sphereCast(start, 0.6f, {0, 0, 1}, hit, 20.f, Physics::kAllLayers, QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject(), &ground);
    EXPECT_EQ(hit.distance, 0.f);

    std::vector<std::string> names;
    for (Collider* c : Physics::overlapSphere({0, 0.5f, 3}, 1.f, (1 << 8) | (1 << 9) | 1, QueryTriggers::Collide))
        names.push_back(c->name());
    EXPECT_THAT(names, ::testing::UnorderedElementsAre("Sensor", "Ground"));
    names.clear();
    for (Collider* c : Physics::overlapSphere({0, 0.5f, 3}, 1.f, 1 << 9, QueryTriggers::Ignore)) names.push_back(c->name());
    EXPECT_THAT(names, ::testing::IsEmpty());
}

// A sweep that starts inside a body looks past it (its colliders hold the start, so they are
// the caster), but only past the colliders that hold the start: another part of the same
// compound ahead is still a hit.
TEST_F(QueriesTest, SphereCastFromInsideABodySeesPastItButNotPastItsOtherParts) {
    makeBox("Wall", {0, 1, 12}, {6, 2, 0.4f});
    GameObject& truck = GameObject::create("Truck");
    truck.transform().setPosition({0, 1, 0});
    GameObject& cab = GameObject::create("Cab", &truck.transform());
    cab.addComponent<BoxCollider>()->setSize({2, 2, 3});
    GameObject& ladder = GameObject::create("Ladder", &truck.transform());
    ladder.transform().setLocalPosition({0, 0, 6});
    ladder.setLayer(3);
    ladder.addComponent<BoxCollider>()->setSize({2, 2, 1});
    truck.addComponent<Rigidbody>()->setIsKinematic(true);
    makeBox("Hut", {0, 1, -8}, {2, 2, 2});

    struct Case {
        const char* what;
        glm::vec3 direction;
        int mask;
        const char* expected;
        float distance;  // to the first touch
    };
    const Case cases[] = {
        {"ahead, every layer: the ladder", {0, 0, 1}, Physics::kAllLayers, "Ladder", 5.5f - 0.3f},
        {"ahead, the ladder's layer left out: the wall", {0, 0, 1}, ~(1 << 3), "Wall", 11.8f - 0.3f},
        {"behind: the hut", {0, 0, -1}, Physics::kAllLayers, "Hut", 7.f - 0.3f},
        {"sideways: nothing", {1, 0, 0}, Physics::kAllLayers, nullptr, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RaycastHit hit;
        const bool found = Physics::sphereCast({0, 1, 0}, 0.3f, c.direction, hit, 20.f, c.mask);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.gameObject()->name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 0.05f);
    }
    // Out of the truck, the cab is ahead like anything else.
    RaycastHit hit;
    ASSERT_TRUE(Physics::sphereCast({0, 1, -5}, 0.3f, {0, 0, 1}, hit, 20.f));
    EXPECT_EQ(hit.gameObject(), &cab);
}

}  // namespace
}  // namespace cf
