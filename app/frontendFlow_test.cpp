// The real game from the splash scene through the menus and shops into a level, driven by a
// script of clicks, checked through its snapshots, store, log and analytics journal.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/testing/GameRun.h"
#include "engine/json/Value.h"

namespace cf {
namespace {

// Holds one test that runs the game binary once on a timed script and judges it only by what the
// run leaves on disk. The run has to finish before the snapshot, store, log and journal readers
// are used, because they read files that it writes. The helpers turn a missing object into a
// recorded failure, so the remaining checks still run and report.
class FrontendFlow : public testing::GameRun {
protected:
    // Parses each journal line by itself and drops the ones that do not parse, so one unreadable
    // line costs only its own event. File order is kept.
    std::vector<std::string> journalEvents() {
        std::vector<std::string> out;
        for (const std::string& line : testing::linesOf(cf::testing::readFile(data() / "analytics.jsonl"))) {
            auto parsed = json::parse(line);
            if (parsed.value) out.push_back(parsed.value->getString("event"));
        }
        return out;
    }
    // Returns the first object with this exact path as a pointer into the snapshot, so snap must
    // outlive the result.
    static const json::Value* entry(const json::Value& snap, const std::string& path) {
        for (const json::Value& o : snap.getArray("objects").array())
            if (o.getString("path") == path) return &o;
        return nullptr;
    }
    // The member of one object's entry; a missing object is a failure, never a crash.
    static json::Value member(const json::Value& snap, const std::string& path, const char* key) {
        const json::Value* e = entry(snap, path);
        if (e == nullptr || e->find(key) == nullptr) {
            // ADD_FAILURE marks the test failed without ending it; the empty Value lets the caller
            // carry on.
            ADD_FAILURE() << path << " has no " << key << " in the snapshot";
            return json::Value();
        }
        return *e->find(key);
    }
    // A missing object reads as false here, but member has already recorded a failure, so
    // EXPECT_FALSE(flag(...)) cannot pass on a mistyped path.
    static bool flag(const json::Value& snap, const std::string& path, const char* key = "activeSelf") {
        const json::Value v = member(snap, path, key);
        return v.isBool() && v.asBool();
    }
    static bool has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
};

TEST_F(FrontendFlow, FromTheSplashThroughTheShopsIntoTheChosenLevel) {
    // Three levels are open, only vehicle and item 0 have a row, and the cash of 1000 covers the
    // purchase made below.
    prepareStore(
        "INSERT INTO prefs VALUES('initOnce', 'int', 100), ('OPENLEVELS', 'int', 3), ('CURRENTLEVEL1', 'int', 1), "
        "('GUNS0', 'int', 10), ('ITEMS0', 'int', 10), ('CASH', 'int', 1000);");
    const std::string menu = file("menu.json").string(), levels = file("levels.json").string(),
                      extinguishers = file("extinguishers.json").string();
    // Each raw string is closed and reopened around a path, which enters the JSON unescaped.
    const auto script = writeScript(R"([
        {"t": 3.0, "snapshot": ")" + menu + R"("},
        {"t": 3.1, "click": "MusicButton"},
        {"t": 3.5, "click": "PlayButton"},
        {"t": 4.5, "snapshot": ")" + levels + R"("},
        {"t": 4.6, "click": "Levels/Level2"},
        {"t": 4.6, "click": "Levels/Level3"},
        {"t": 5.0, "click": "VehicleShop/Right"},
        {"t": 5.2, "click": "VehicleShop/Buy"},
        {"t": 5.4, "click": "VehicleShop/BuyPanel/BuyYes"},
        {"t": 5.6, "click": "VehicleShop/Play"},
        {"t": 6.0, "snapshot": ")" + extinguishers + R"("},
        {"t": 6.2, "click": "ExtinguisherShop/Items/Item0"},
        {"t": 7.5, "quit": true}])");
    // Fatal, because without a clean exit the checks below would only report files that were never
    // written.
    ASSERT_EQ(run({"--realtime", "--script", script.string(), "--snapshot", file("end.json").string()}), 0)
        << testing::readFile(logFile());

    const json::Value atMenu = readJson(menu);
    EXPECT_EQ(atMenu.getObject("scene").getInt("index"), 1);
    EXPECT_FALSE(flag(atMenu, "MainMenuCanvas/LoadingPanel"));

    const json::Value atLevels = readJson(levels);
    ASSERT_EQ(atLevels.getObject("scene").getInt("index"), 2);
    // With OPENLEVELS at 3, level 3 must be clickable and level 4 must not.
    for (int level = 1; level <= 10; ++level) {
        EXPECT_EQ(flag(atLevels, "Levels/Level" + std::to_string(level), "interactable"), level <= 3) << level;
    }
    // Stays false when the mixer is not listed, so that fails too. The switch was pressed in scene
    // 1 and this snapshot is from scene 2, so the setting must survive the scene change.
    bool musicOff = false;
    for (const json::Value& m : atLevels.getArray("mixers").array())
        if (m.getString("name") == "MainAudioMixer") musicOff = m.getObject("parameters").getDouble("vM") == -80.0;
    EXPECT_TRUE(musicOff) << "the music switch set the music group silent";

    const json::Value atShop = readJson(extinguishers);
    EXPECT_FALSE(flag(atShop, "VehicleShop"));
    EXPECT_TRUE(flag(atShop, "ExtinguisherShop"));
    EXPECT_FALSE(flag(atShop, "ExtinguisherShop/Items/Item0/Lock"));
    EXPECT_TRUE(flag(atShop, "ExtinguisherShop/Items/Item1/Lock"));
    const json::Value cash = member(atShop, "ExtinguisherShop/CashText", "text");
    // The purchase takes 800 of the 1000. The isString guard covers the empty Value that member
    // returns on failure.
    EXPECT_EQ(cash.isString() ? cash.asString() : "", "200$");

    EXPECT_EQ(readJson(file("end.json")).getObject("scene").getInt("index"), 3);
    const std::vector<std::string> rows = storeRows();
    // CURRENTLEVEL1 is 2 because the Level2 press came first, and GUNS1 now holds the same 10 that
    // the preset gave GUNS0.
    for (const char* row : {"CURRENTLEVEL1|int|2", "CASH|int|200", "GUNS1|int|10", "GUNS|int|1", "currentSword|int|1",
                            "ITEMS|int|0", "OPENLEVELS|int|3"})
        EXPECT_TRUE(has(rows, row)) << row;

    const std::vector<std::string> events = journalEvents();
    for (const char* e : {"play-btn-click", "vehicle-2-selected", "vehicle-2-purchased", "gamemode-1-selected"})
        EXPECT_TRUE(has(events, e)) << e;
    const std::vector<std::string> lines = log();
    for (const char* placement : {"MainMenuPlay", "LvlSelectNext", "ItemSelectNext", "Location1"})
        EXPECT_TRUE(testing::hasLineContaining(lines, "I TolmoLogsManager: TolmoAdsManager: ",
                                               std::string("PlaceholderName ") + placement + " Found"))
            << placement;
    // Level2 and Level3 are both clicked at 4.6 s, and a second accepted press would log this
    // placement twice.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("PlaceholderName LvlSelectNext Found") != std::string::npos; }),
              1)
        << "the second level press in the same frame is ignored";
    EXPECT_TRUE(testing::hasLineContaining(lines, "I levelPlay: level 3 ignored", ""));
}

}  // namespace
}  // namespace cf
