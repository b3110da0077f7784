// The engine packages together in the demo scene: a car driven by a script through a trigger
// gate into a wall, a walker, and an agent that walks round a crate.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/testing/GameRun.h"

namespace cf {
namespace {

// Plays the demo scene from start to quit under a timed input script, then judges the run by what
// it leaves behind. The log gives the order of the car's contacts, and a snapshot taken before
// quitting gives the final positions.
class DemoDrive : public testing::GameRun {};

// Returns the first object with that path, or null if none matches. The pointer leads into the
// snapshot, which must outlive it.
const json::Value* objectAt(const json::Value& snapshot, const std::string& path) {
    for (const json::Value& o : snapshot.getArray("objects").array())
        if (o.getString("path") == path) return &o;
    return nullptr;
}

TEST_F(DemoDrive, TheCarPassesTheGateAndStopsAtTheWallWhileTheAgentReachesItsGoal) {
    const std::string root = CITYFIRE_SOURCE_DIR;
    // The axis is held from 0.5 s for 9 s, to 9.5 s, so the car has 1.5 s to settle before the
    // snapshot at 11 s. Quitting must come after the snapshot.
    const std::filesystem::path script = writeScript(R"([ {"t": 0.5, "axis": "Vertical", "value": 1, "for": 9.0},
                                             {"t": 11.0, "snapshot": ")" + file("end.json").string() + R"("},
                                             {"t": 11.5, "quit": true} ])");
    ASSERT_EQ(run({"--scene", root + "/assets/scenes/demo_drive.json", "--script", script.string()}), 0) << stdoutText();

    const std::vector<std::string> lines = log();
    std::vector<std::string> contacts;
    for (const std::string& l : lines)
        if (l.starts_with("I Car: ")) contacts.push_back(l);
    // Guards the indexing below; further contacts after these three are allowed.
    ASSERT_GE(contacts.size(), 3u) << cf::testing::readFile(logFile());
    EXPECT_EQ(contacts[0], "I Car: trigger enter Gate");
    EXPECT_EQ(contacts[1], "I Car: trigger exit Gate");
    EXPECT_EQ(contacts[2], "I Car: collision enter Wall");
    for (const std::string& l : lines) EXPECT_FALSE(l.starts_with("E ")) << l;

    const json::Value snapshot = readJson(file("end.json"));
    const json::Value* car = objectAt(snapshot, "Car");
    const json::Value* agent = objectAt(snapshot, "Agent");
    ASSERT_TRUE(car && agent);
    const auto& carPos = car->getArray("position").array();
    EXPECT_NEAR(carPos[2].asDouble(), 37.4, 0.5) << "stopped against the wall's face";
    const auto& agentPos = agent->getArray("position").array();
    EXPECT_NEAR(agentPos[0].asDouble(), 8.0, 0.3);
    EXPECT_NEAR(agentPos[2].asDouble(), 26.0, 0.3) << "round the crate to its goal";
}

}  // namespace
}  // namespace cf
