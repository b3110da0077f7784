/*
 * Loads physics components from scene text and simulates them, which checks type names, field
 * names, enum names and the resulting motion together. The fixture registers the types before a
 * test loads anything, because scene text refers to them by name. Tests then read fields back,
 * step frames where motion matters, and look at positions or at the journal of contacts.
 */
#include <gmock/gmock.h>

#include "engine/core/Reflection.h"
#include "engine/core/SceneError.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsTesting.h"
#include "engine/physics/registerPhysicsTypes.h"

namespace cf {
namespace {

class PhysicsSceneFileTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        registerCoreTypes();
        physics::registerTypes();
        // Registered here because registerTypes covers the engine's own components and not this
        // test helper.
        TypeRegistry::add<testing::ContactProbe>("ContactProbe");
    }
};

TEST_F(PhysicsSceneFileTest, ComponentsAndTheirFieldsLoadFromAScene) {
    engine.scenes().loadSceneTextNow(R"({ "name": "t", "objects": [
        { "name": "Ground", "position": [0, 0, 0], "scale": [2, 1, 2],
          "components": [ { "type": "MeshCollider", "primitive": "plane" } ] },
        { "name": "Zone", "position": [0, 1, 0], "tag": "trigger",
          "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3] },
                          { "type": "ContactProbe" } ] },
        { "name": "Crate", "position": [0, 3, 0],
          "components": [ { "type": "Rigidbody", "mass": 4, "drag": 0.5 },
                          { "type": "SphereCollider", "radius": 0.25, "center": [0, 0.25, 0] } ] },
        { "name": "Walker", "position": [5, 1.1, 0],
          "components": [ { "type": "CharacterController", "radius": 0.3, "height": 1.8, "stepOffset": 0.2 },
                          { "type": "CapsuleCollider", "direction": 2, "height": 3 } ] }
    ] })");
    GameObject* crate = GameObject::find("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->getComponent<Rigidbody>()->mass(), 4.f);
    EXPECT_EQ(crate->getComponent<SphereCollider>()->radius(), 0.25f);
    EXPECT_EQ(GameObject::find("Ground")->getComponent<MeshCollider>()->primitive(), PrimitiveType::Plane);
    auto* cc = GameObject::find("Walker")->getComponent<CharacterController>();
    EXPECT_EQ(cc->stepOffset(), 0.2f);
    EXPECT_EQ(GameObject::find("Walker")->getComponent<CapsuleCollider>()->direction(), 2);
    // 150 steps of 0.02 make 3 seconds, time enough to drop 3 units and come to rest.
    frames(150, 0.02f);
    // The crate fell through the trigger onto the plane (its sphere sits 0.25 above its origin).
    EXPECT_NEAR(crate->transform().position().y, 0.f, 0.03f);
    // The zone's box spans y 0 to 2 and the crate's sphere starts at 3 to 3.5, so it begins
    // outside. A count of exactly 1 also rules out a fresh enter on every step spent inside.
    EXPECT_EQ(testing::count(takeJournal(), "Zone.triggerEnter:Crate"), 1);
}

TEST_F(PhysicsSceneFileTest, AWrongFieldValueIsASceneError) {
    // The type and the field are both known; only "teapot" is missing from the names registered
    // for PrimitiveType.
    EXPECT_THROW(engine.scenes().loadSceneTextNow(R"({ "name": "t", "objects": [
        { "name": "Ground", "components": [ { "type": "MeshCollider", "primitive": "teapot" } ] } ] })"),
                 SceneError);
}

TEST_F(PhysicsSceneFileTest, InstantiatedCopiesGetTheirOwnBodies) {
    GameObject& original = testing::makeBall("Ball", {0, 0, 0}, 0.5f, false);
    original.getComponent<Rigidbody>()->setMass(3.f);
    GameObject& copy = GameObject::instantiate(original, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy.getComponent<Rigidbody>()->mass(), 3.f);
    copy.getComponent<Rigidbody>()->setVelocity({1, 0, 0});
    frames(10, 0.02f);
    // Exact equality: a body shared with the copy would carry the original along. The copy covers
    // 10 steps × 0.02 × speed 1 = 0.2 from its start at x = 10.
    EXPECT_EQ(original.transform().position(), glm::vec3(0.f));
    EXPECT_NEAR(copy.transform().position().x, 10.2f, 1e-3f);
}

}  // namespace
}  // namespace cf
