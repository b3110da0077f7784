/*
 * Checks which callback the zone picks for each tag and item type, and what it does to the object
 * itself. SetUp() replaces the two tank run callbacks with recorders that write into calls, so an
 * expected move is simply a string such as "B:Arrival:2.3". Most tests call the trigger handler
 * directly through enter(); the last one lets the physics world produce the contact.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "engine/physics/PhysicsTesting.h"
#include "game/missions/deadzone.h"
#include "game/missions/tankRunItem.h"
#include "game/missions/missionLinks.h"

namespace cf {
namespace {

using testing::makeBall;
using testing::makeBox;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Records what the tank run's traffic mover is asked to do.
class DeadzoneTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto& tank = missionLinks::tankRun();
        tank.reUseVehicleA = [this](Transform& t) { calls.push_back("A:" + t.name()); };
        tank.reUseVehicleB = [this](Transform& t, float mul) {
            // std::to_string(2.3f) gives "2.300000", so the first three characters, "2.3", are
            // enough to tell the multiples apart.
            calls.push_back("B:" + t.name() + ":" + std::to_string(mul).substr(0, 3));
        };
        zone = makeBox("DeadZone", {0, 0, 0}, glm::vec3(4.f), true).addComponent<deadzone>();
    }
    // The recorders capture this fixture, so they must be dropped before it is destroyed.
    void TearDown() override { missionLinks::reset(); }

    // Places the object at z = 20, clear of the zone at the origin, so that only enter() reports
    // it. An itemType of 0 still adds a tankRunItem; only a negative one leaves it out.
    GameObject& arrival(const std::string& name, const std::string& tag, int itemType = -1) {
        GameObject& go = makeBox(name, {0, 0, 20});
        go.setTag(tag);
        if (itemType >= 0) go.addComponent<tankRunItem>()->item_type_number = itemType;
        return go;
    }
    void enter(GameObject& go) { zone->onTriggerEnter(*go.getComponent<Collider>()); }

    deadzone* zone = nullptr;
    std::vector<std::string> calls;
};

TEST_F(DeadzoneTest, TrafficAndItemsAreSentAheadByTheirKind) {
    struct Case {
        std::string tag;
        int itemType;  // -1: no tankRunItem
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"traffic", -1, {"A:Arrival"}},       // an ordinary car
        {"traffic", 1, {"B:Arrival:2.3"}},    // a bus
        {"traffic", 2, {"B:Arrival:2.6"}},    // an oil tanker
        {"traffic", 3, {}},                   // other kinds stay where they are
        {"traffic", 0, {}},
        {"item", -1, {"B:Arrival:4.0"}},      // a pick-up
        {"item", 1, {"B:Arrival:4.0"}},
        {"Untagged", -1, {}},
    };
    for (const Case& c : cases) {
        calls.clear();
        GameObject& go = arrival("Arrival", c.tag, c.itemType);
        enter(go);
        EXPECT_EQ(calls, c.expected) << c.tag << " type " << c.itemType;
        EXPECT_TRUE(go.activeSelf());
        GameObject::destroyImmediate(go);
    }
}

TEST_F(DeadzoneTest, ASpentWreckPieceLeavesTheRoadFrozen) {
    GameObject& piece = makeBall("Piece", {0, 10, 0});
    piece.setTag("decayA");
    auto* body = piece.getComponent<Rigidbody>();
    enter(piece);
    EXPECT_FALSE(piece.activeSelf());
    EXPECT_TRUE(body->isKinematic());
    EXPECT_THAT(calls, IsEmpty());
}

TEST_F(DeadzoneTest, WithoutATankRunNothingHappensAndNothingBreaks) {
    // Clears the callbacks SetUp() installed, so each branch of the handler meets an unset
    // function and has to skip the call.
    missionLinks::reset();
    GameObject& car = arrival("Car", "traffic");
    GameObject& bus = arrival("Bus", "traffic", 1);
    GameObject& item = arrival("Item", "item");
    enter(car);
    enter(bus);
    enter(item);
    EXPECT_TRUE(car.activeSelf());
    EXPECT_EQ(car.transform().position(), glm::vec3(0, 0, 20));
}

TEST_F(DeadzoneTest, TheRealContactOfADrivingCarReachesTheZone) {
    // A traffic car coasting into the zone through the physics world.
    GameObject& car = makeBall("Car", {0, 0, -6}, 0.5f, false);
    car.setTag("traffic");
    car.getComponent<Rigidbody>()->setVelocity({0, 0, 10});
    // 60 frames of 0.02 s make 1.2 s; at speed 10 the car covers about 12 units, from z = -6 to
    // about 6, which takes it into the zone. Exactly one record is expected for the whole pass.
    frames(60, 0.02f);
    EXPECT_THAT(calls, ElementsAre("A:Car"));
}

}  // namespace
}  // namespace cf
