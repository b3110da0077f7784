/*
 * Checks what Ref handles read after their target is destroyed, either at the end of a frame or at
 * once. The tests build small objects through the engine fixture, take handles of several types to
 * them, destroy the target and then test the handles for emptiness. Null comparison, checked casts
 * and the independence of copies are covered as well.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/CoreTesting.h"

namespace cf {
namespace {

using testing::EngineTest;

// awake publishes the component through a static handle, so the first test can show that a Ref
// living outside the scene empties too.
class Door : public Behaviour {
public:
    static Ref<Door> instance;
    void awake() override { instance = this; }
};
Ref<Door> Door::instance;

class Hinge : public Component {};

using RefTest = EngineTest;

TEST_F(RefTest, RefsStayUntilTheSweepThenReadEmpty) {
    GameObject& parent = GameObject::create("P");
    GameObject& child = GameObject::create("C", &parent.transform());
    Door* door = child.addComponent<Door>();
    Ref<GameObject> parentRef(&parent);
    Ref<GameObject> childRef(&child);
    Ref<Transform> childTransform(&child.transform());
    Ref<Door> doorRef(door);
    Ref<Behaviour> asBase = doorRef;
    // No frame has passed yet, so addComponent must have run awake before it returned.
    EXPECT_EQ(Door::instance, door);

    GameObject::destroy(parent);
    EXPECT_TRUE(doorRef);  // still there for the rest of the frame
    EXPECT_EQ(doorRef.get(), door);
    frame();
    for (bool alive : {static_cast<bool>(parentRef), static_cast<bool>(childRef), static_cast<bool>(childTransform),
                       static_cast<bool>(doorRef), static_cast<bool>(asBase), static_cast<bool>(Door::instance)})
        EXPECT_FALSE(alive);
    EXPECT_TRUE(doorRef == nullptr);
    EXPECT_EQ(doorRef.operator->(), nullptr);
}

TEST_F(RefTest, EmptyAndNullRefsCompareEqualAndCastsCheckTheType) {
    Ref<GameObject> empty;
    Ref<GameObject> null(nullptr);
    EXPECT_TRUE(empty == null);
    EXPECT_FALSE(empty);

    GameObject& go = GameObject::create("A");
    Door* door = go.addComponent<Door>();
    Ref<Component> asComponent(door);
    EXPECT_EQ(asComponent.as<Door>().get(), door);
    EXPECT_FALSE(asComponent.as<Hinge>());
    Ref<Door> copy = asComponent.as<Door>();
    // Resetting the cast copy must leave the handle it came from untouched.
    copy.reset();
    EXPECT_FALSE(copy);
    EXPECT_TRUE(asComponent);
}

TEST_F(RefTest, DestroyImmediateEmptiesAtOnce) {
    GameObject& go = GameObject::create("A");
    Ref<Door> door(go.addComponent<Door>());
    GameObject::destroyImmediate(*door);
    EXPECT_FALSE(door);
    EXPECT_EQ(go.getComponent<Door>(), nullptr);
}

}  // namespace
}  // namespace cf
