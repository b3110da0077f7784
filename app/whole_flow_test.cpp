// The whole game headless, the way a player goes through it: splash, main menu, level
// selection, both shops, a level passed, the next level, and from its pause panel home.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/testing/GameRun.h"

namespace cf {
namespace {

class WholeFlow : public testing::GameRun {};

TEST_F(WholeFlow, SplashMenuSelectionShopsALevelTheNextAndHome) {
    const std::string end = file("end.json").string(), second = file("second.json").string();
    const auto script = writeScript(R"([
        {"t": 3.5, "click": "PlayButton"},
        {"t": 5.0, "click": "Levels/Level1"},
        {"t": 5.5, "click": "VehicleShop/Play"},
        {"t": 6.0, "click": "ExtinguisherShop/Items/Item0"},
        {"t": 8.0, "click": "ObjectiveOK"},
        {"t": 9.0, "send": "LevelPassed", "to": "GameController"},
        {"t": 10.0, "click": "NextButton"},
        {"t": 12.0, "snapshot": ")" + second + R"("},
        {"t": 12.1, "click": "ObjectiveOK"},
        {"t": 13.0, "click": "PauseButton"},
        {"t": 13.5, "click": "HomeButton"},
        {"t": 16.0, "snapshot": ")" + end + R"("},
        {"t": 16.5, "quit": true}])");
    // A closed local port: the documents fail at once and the packaged copies apply.
    ASSERT_EQ(run({"--script", script.string(), "--config-base", "http://127.0.0.1:9/"}), 0) << stdoutText() << cf::testing::readFile(logFile());

    const json::Value atSecond = readJson(second);
    EXPECT_EQ(atSecond.getObject("scene").getInt("index"), 3) << "the next level plays in scene 3";
    const json::Value atEnd = readJson(end);
    EXPECT_EQ(atEnd.getObject("scene").getInt("index"), 1) << "home is the main menu";

    const std::vector<std::string> rows = storeRows();
    for (const char* expected : {"CASH|int|300", "CURRENTLEVEL1|int|2", "OPENLEVELS|int|2", "sessions1|int|1"})
        EXPECT_NE(std::find(rows.begin(), rows.end(), expected), rows.end()) << expected << " in\n"
                                                                              << ::testing::PrintToString(rows);
    for (const std::string& l : log()) EXPECT_FALSE(l.starts_with("E ") && l.find("script") != std::string::npos) << l;
}

}  // namespace
}  // namespace cf
