/*
 * Tests the wreck maker on a pool of three pieces that the fixture builds under the Wrecks object.
 * The pool tests follow the index and the state of the piece taken; the template tests count
 * objects by name to tell copies from originals. The last test removes the sources and counts the
 * logged errors.
 */
#include <gmock/gmock.h>

#include "engine/core/Reflection.h"
#include "engine/physics/PhysicsTesting.h"
#include "engine/platform/Log.h"
#include "game/missions/tankRunWrecks.h"
#include "game/missions/explosionPush.h"
#include "game/missions/registerFireEngineMissionTypes.h"

namespace cf {
namespace {

using testing::makeBall;
using testing::makeBox;

// Builds the pool in the state a piece must be brought out of: inactive, kinematic, tilted and far
// below the scene. Each of these is then visibly changed by destructVehicleA.
class DestuctionsTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        missions::registerFireEngineMissionTypes();
        GameObject& root = GameObject::create("Wrecks");
        wrecks = root.addComponent<tankRunWrecks>();
        GameObject& pool = GameObject::create("TypeA", &root.transform());
        for (int i = 0; i < 3; ++i) {
            GameObject& piece = makeBall("Piece" + std::to_string(i), {0, -50, 0});
            piece.transform().setParent(&pool.transform());
            // The tilt makes the rotation reset observable; an upright piece would pass without
            // it.
            piece.transform().setEulerAngles({10, 20, 30});
            piece.getComponent<Rigidbody>()->setIsKinematic(true);
            piece.setActive(false);
        }
        wrecks->typeA = &pool;
        wrecks->eForce = 7.f;
    }
    Transform& piece(int i) { return *wrecks->typeA->transform().getChild(i); }

    tankRunWrecks* wrecks = nullptr;
};

TEST_F(DestuctionsTest, RegistersItselfAtCreation) { EXPECT_EQ(tankRunWrecks::instance.get(), wrecks); }

TEST_F(DestuctionsTest, TypeAPiecesComeFromThePoolInTurnAndItWrapsAround) {
    const glm::vec3 spots[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    for (int call = 0; call < 4; ++call) {
        wrecks->destructVehicleA(spots[call]);
        // Call 3 maps back to piece 0, which the first call had already used.
        Transform& used = piece(call % 3);
        EXPECT_TRUE(used.gameObject().activeSelf()) << call;
        EXPECT_EQ(used.position(), spots[call]) << call;
        const glm::quat r = used.rotation();
        // A quaternion and its negative are the same rotation, so only the size of w is compared
        // with 1.
        EXPECT_NEAR(std::abs(r.w), 1.f, 1e-5f) << "a wreck piece lands unrotated";
        EXPECT_FALSE(used.gameObject().getComponent<Rigidbody>()->isKinematic());
        // After the four calls the index reads 1, 2, 3 and 1: the 3 stays until the next call
        // wraps it.
        EXPECT_EQ(wrecks->indexTA, call % 3 + 1);
    }
    // The fourth call reused piece 0; pieces 1 and 2 are where the second and third put them.
    EXPECT_EQ(piece(1).position(), spots[1]);
    EXPECT_EQ(piece(2).position(), spots[2]);
}

TEST_F(DestuctionsTest, ABlastOnThePiecePushesTheBodiesAroundItOnce) {
    // The blast sits on a child of piece 0, which is the piece the first call takes.
    GameObject& blastHolder = GameObject::create("Blast", &piece(0));
    auto* blast = blastHolder.addComponent<explosionPush>();
    blast->radius = 5.f;
    // At 3 units from the blast the crate is inside its radius of 5.
    GameObject& crate = makeBall("Crate", {3, 0, 0}, 0.5f, false);
    wrecks->destructVehicleA({0, 0, 0});
    // The 7 comes from the fixture's eForce, handed to the blast by destructVehicleA.
    EXPECT_FLOAT_EQ(blast->explosionForce, 7.f);
    // The push only shows as movement once physics has stepped.
    frames(5, 0.02f);
    EXPECT_GT(crate.transform().position().x, 3.f) << "the crate is pushed away from the blast";
}

TEST_F(DestuctionsTest, BusAndTankerWrecksAreFreshCopiesWithTheTemplatesRotation) {
    GameObject& bus = makeBox("BusWreck", {0, -20, 0});
    bus.transform().setEulerAngles({0, 45, 0});
    GameObject& tanker = makeBox("TankerWreck", {0, -30, 0});
    wrecks->bus = &bus;
    wrecks->oilTanker = &tanker;
    wrecks->destructVehicleB({5, 0, 5});
    wrecks->destructVehicleB({6, 0, 6});
    wrecks->destructVehicleC({7, 0, 7});
    const auto buses = GameObject::findAllByName("BusWreck", true);
    // The template plus two copies make three; index 0 is the template itself.
    ASSERT_EQ(buses.size(), 3u);
    EXPECT_EQ(buses[1]->transform().position(), glm::vec3(5, 0, 5));
    EXPECT_EQ(buses[2]->transform().position(), glm::vec3(6, 0, 6));
    EXPECT_NEAR(buses[2]->transform().eulerAngles().y, 45.f, 1e-3f);
    EXPECT_EQ(bus.transform().position(), glm::vec3(0, -20, 0)) << "the template stays";
    const auto tankers = GameObject::findAllByName("TankerWreck", true);
    ASSERT_EQ(tankers.size(), 2u);
    EXPECT_EQ(tankers[1]->transform().position(), glm::vec3(7, 0, 7));
}

TEST_F(DestuctionsTest, MissingPoolOrTemplatesAreErrorsNotCrashes) {
    auto log = Log::capture();
    wrecks->typeA = nullptr;
    wrecks->destructVehicleA({0, 0, 0});
    wrecks->destructVehicleB({0, 0, 0});
    wrecks->destructVehicleC({0, 0, 0});
    // The fixture sets neither template, so each of the three calls logs one error.
    EXPECT_EQ(log.errorCount(), 3);
    EXPECT_TRUE(log.contains("E destuctions: no type-A wreck pieces to use"));
}

}  // namespace
}  // namespace cf
