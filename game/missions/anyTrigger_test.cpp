/*
 * Sends one tagged and one untagged ball through a trigger box and counts the calls that reach a
 * scene-bound method and a listener.
 */
#include <gmock/gmock.h>

#include "engine/physics/PhysicsTesting.h"
#include "engine/core/Reflection.h"
#include "game/missions/anyTrigger.h"

namespace cf {
namespace {

using testing::makeBall;
using testing::makeBox;

class AnyTriggerTest : public testing::EngineTest {};

// Counts the calls a scene binds to the trigger's event.
class Door : public Behaviour {
public:
    int opened = 0;
    void open() { ++opened; }
    static void reflect(Reflector<Door>& r) { r.method("open", &Door::open); }
};

TEST_F(AnyTriggerTest, OnlyThePlayerRaisesTheEventOncePerEntry) {
    TypeRegistry::add<Door>("Door");
    GameObject& zone = makeBox("Gate", {0, 0, 0}, glm::vec3(4.f), true);
    auto* trig = zone.addComponent<anyTrigger>();
    Door* door = GameObject::create("Door").addComponent<Door>();
    // The method is bound by the name that Door::reflect registers, so both strings must agree.
    trig->trigFunction.addPersistentCall(*door, "open");
    int heard = 0;
    trig->trigFunction.addListener([&] { ++heard; });

    GameObject& walker = makeBall("Walker", {0, 0, -6}, 0.5f, false);
    GameObject& stray = makeBall("Stray", {3, 0, -6}, 0.5f, false);
    walker.setTag("Player");
    walker.getComponent<Rigidbody>()->setVelocity({0, 0, 10});
    stray.getComponent<Rigidbody>()->setVelocity({-3, 0, 6});
    // Two seconds take the walker from z -6 to 14 and the stray to 6, both past the far face at 2.
    frames(100, 0.02f);  // both pass through the gate and out again
    EXPECT_EQ(door->opened, 1);
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace cf
