// The executable as tools and people use it: command line in, exit code, log, store and
// snapshot files out.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/json/Value.h"
#include "engine/platform/testing/TempDir.h"
#include "app/testing/GameRun.h"

extern char** environ;

namespace cf {
namespace {

namespace fs = std::filesystem;

using testing::binary;
using testing::hasLineContaining;
using testing::linesOf;
using testing::spawn;
using testing::testdata;

// Tests start the executable with run(), which gives the exit code, and then judge it by the files
// it left: the log, the store's rows and the snapshots. The store in data() lasts from one run to
// the next within a test.
class Cityfire : public testing::GameRun {};

TEST_F(Cityfire, Check1SceneReportsTheStoreThenSeedsIt) {
    // Only part of the store is filled in, so the test can tell values the seeding adds from
    // values it must leave alone.
    prepareStore("INSERT INTO prefs VALUES('MODE', 'int', 2), ('CURRENTLEVEL2', 'int', 5), ('CASH', 'int', 40);");
    ASSERT_EQ(run({"--scene", testdata("check1.json").string(), "--frames", "3"}), 0) << stdoutText();

    std::vector<std::string> reported;
    // Matched against the whole line, so other info lines that merely contain a number are not
    // collected.
    const std::regex number("I -?[0-9]+");
    for (const std::string& line : log())
        if (std::regex_match(line, number)) reported.push_back(line);
    EXPECT_EQ(reported, (std::vector<std::string>{"I 2", "I 0", "I 5", "I 0"})) << testing::readFile(logFile());
    // Seeding fills the gaps only: CASH stays 40 and CURRENTLEVEL2 stays 5, while missing keys
    // such as CURRENTLEVEL1 and OPENLEVELS appear with their first values. Rows read
    // key|type|value, in byte order of the key, which puts the lower-case initOnce last.
    EXPECT_EQ(storeRows(), (std::vector<std::string>{"CASH|int|40", "CURRENTLEVEL1|int|1", "CURRENTLEVEL2|int|5",
                                                     "GUNS0|int|10", "ITEMS0|int|10", "MODE|int|2",
                                                     "OPENLEVELS|int|1", "initOnce|int|100"}));
    EXPECT_EQ(stdoutText(), "") << "with --log everything goes to the file";
}

TEST_F(Cityfire, ScriptFailuresAreErrorLinesAndAFailedRun) {
    struct Case {
        const char* script;
        const char* error;
    };
    // The cases cover targets that do not exist or cannot take the step, steps with a wrong shape,
    // a step the run never reaches (frame 500 of 5), and input that is not an array or not JSON at
    // all.
    const Case cases[] = {
        {R"([{"frame": 1, "click": "Nope/Button"}])", "\"Nope/Button\" names no object"},
        {R"([{"frame": 1, "send": "init1", "to": "Missing"}])", "\"Missing\" names no object"},
        {R"([{"frame": 1, "send": "noSuchMethod", "to": "Check"}])", "has a method \"noSuchMethod\""},
        {R"([{"frame": 1, "send": "init1", "to": "Check", "arg": 3}])", "takes no int 3"},
        {R"([{"frame": 1, "click": "Check"}])", "\"Check\" has no Button"},
        {R"([{"frame": 1, "jump": "Check"}])", "unknown step \"jump\""},
        {R"([{"click": "Check"}])", "exactly one of \"frame\" and \"t\""},
        {R"([{"t": 1, "hold": "Fire1", "fro": 2}])", "unknown member \"fro\""},
        {R"([{"frame": 1, "load": 9}])", "no scene with build index 9"},
        {R"([{"frame": 500, "quit": true}])", "never ran"},
        {R"({"frame": 1})", "a script is a JSON array"},
        {R"([{"frame": 1, "quit": true},)", "not JSON"},
    };
    for (const Case& c : cases) {
        const fs::path script = writeScript(c.script);
        EXPECT_EQ(run({"--scene", testdata("check1.json").string(), "--frames", "5", "--script", script.string()}), 1)
            << c.script;
        EXPECT_TRUE(hasLineContaining(log(), "E script: ", c.error)) << c.script << "\n" << testing::readFile(logFile());
    }
}

TEST_F(Cityfire, ScriptStepsRunAtTheirFrameAndTime) {
    // There is no --frames or --seconds here, so the quit in the last step is what ends the run.
    // The failed third step still turns the exit code into 1.
    const fs::path script = writeScript(R"([
        {"frame": 2, "snapshot": ")" + file("at_frame_2.json").string() + R"("},
        {"t": 0.5, "snapshot": ")" + file("at_half_second.json").string() + R"("},
        {"t": 0.5, "send": "init1", "to": "Root/../Check"},
        {"frame": 40, "quit": true}])");
    // The third step's path names nothing: it is reported while the others still run.
    EXPECT_EQ(run({"--scene", testdata("snapshot.json").string(), "--script", script.string(), "--snapshot",
                   file("end.json").string()}),
              1);
    // Steps are numbered from 1 in the order they stand in the script.
    EXPECT_TRUE(hasLineContaining(log(), "E script: step 3", "names no object"));
    EXPECT_EQ(readJson(file("at_frame_2.json")).getInt("frame"), 2);
    // Time runs in frames of 1/60 s, so t 0.5 falls on frame 30.
    EXPECT_EQ(readJson(file("at_half_second.json")).getInt("frame"), 30);
    EXPECT_EQ(readJson(file("end.json")).getInt("frame"), 40) << "quit ends the run before the next frame";
}

TEST_F(Cityfire, SnapshotDescribesTheSceneObjectsAndAudio) {
    ASSERT_EQ(run({"--scene", testdata("snapshot.json").string(), "--seconds", "1", "--snapshot",
                   file("snap.json").string()}),
              0)
        << testing::readFile(logFile());
    const json::Value snap = readJson(file("snap.json"));
    // A scene loaded from a file has no place in the build list and reports -1. The fallback is 99
    // so that a missing member cannot pass for that -1.
    EXPECT_EQ(snap.getObject("scene").getInt("index", 99), -1);
    EXPECT_EQ(snap.getObject("scene").getString("name"), "snapshot_scene");
    EXPECT_EQ(snap.getInt("frame"), 60) << "--seconds counts 1/60 s frames";
    EXPECT_DOUBLE_EQ(snap.getDouble("timeScale"), 1.0);
    EXPECT_DOUBLE_EQ(snap.getObject("listener").getDouble("volume"), 1.0);
    EXPECT_TRUE(snap.getArray("mixers").isArray());

    struct Expected { const char* path; bool self, hierarchy; float x, y, z; };
    // Root/Hidden/Below is active itself but not in the hierarchy, because its parent is switched
    // off; that is why the two flags are checked separately. The list is in the order the snapshot
    // writes its objects.
    const Expected expected[] = {
        {"Root", true, true, 1, 2, 3},
        {"Root/Child", true, true, 1, 2, 8},
        {"Root/Hidden", false, false, 1, 2, 3},
        {"Root/Hidden/Below", true, false, 2, 2, 3},
        {"Check", true, true, 0, 0, 0},
    };
    const auto& objects = snap.getArray("objects").array();
    // An assertion that stops the test, since the loop indexes `expected` by the same position and
    // the components check below relies on Check being the fifth object.
    ASSERT_EQ(objects.size(), std::size(expected)) << json::dump(snap, 2);
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const json::Value& o = objects[i];
        const Expected& e = expected[i];
        EXPECT_EQ(o.getString("path"), e.path);
        // The fallback is the opposite of the expected value, so a snapshot without the member
        // fails instead of agreeing by chance.
        EXPECT_EQ(o.getBool("activeSelf", !e.self), e.self) << e.path;
        EXPECT_EQ(o.getBool("activeInHierarchy", !e.hierarchy), e.hierarchy) << e.path;
        const auto& p = o.getArray("position").array();
        ASSERT_EQ(p.size(), 3u) << e.path;
        EXPECT_NEAR(p[0].asDouble(), e.x, 1e-5) << e.path;
        EXPECT_NEAR(p[1].asDouble(), e.y, 1e-5) << e.path;
        EXPECT_NEAR(p[2].asDouble(), e.z, 1e-5) << e.path;
    }
    EXPECT_EQ(json::dump(objects[4].getArray("components")), R"(["Transform","check1"])");
}

TEST_F(Cityfire, ClicksRunTheButtonsListenersAndRefusalsAreErrors) {
    // Only the first step can succeed. The other three are refused for different reasons, and each
    // must be reported under its own number even though steps 2 and 3 share a frame. Objects can
    // be named by a bare name as well as by a path: "Off" is Canvas/Off.
    const fs::path script = writeScript(R"([
        {"frame": 1, "click": "Canvas/Seed"}, {"frame": 2, "click": "Off"}, {"frame": 2, "click": "Canvas/Hidden"},
        {"frame": 3, "down": "Seed"}])");
    EXPECT_EQ(run({"--scene", testdata("ui.json").string(), "--frames", "4", "--script", script.string(), "--snapshot",
                   file("snap.json").string()}),
              1);
    const auto lines = log();
    EXPECT_TRUE(hasLineContaining(lines, "E script: step 2 ", "\"Off\" is not interactable"));
    EXPECT_TRUE(hasLineContaining(lines, "E script: step 3 ", "\"Canvas/Hidden\" is inactive"));
    EXPECT_TRUE(hasLineContaining(lines, "E script: step 4 ", "\"Seed\" has no PointerEvents"));
    const auto rows = storeRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "initOnce|int|100"), rows.end()) << "the click reached init1";

    const json::Value snap = readJson(file("snap.json"));
    std::map<std::string, json::Value> byPath;
    // Keyed by path, so these checks do not depend on the order or the number of objects in the
    // scene.
    for (const json::Value& o : snap.getArray("objects").array()) byPath[o.getString("path")] = o;
    EXPECT_EQ(byPath["Canvas/Seed"].getString("text"), "Seed the store");
    EXPECT_TRUE(byPath["Canvas/Seed"].getBool("interactable", false));
    EXPECT_FALSE(byPath["Canvas/Off"].getBool("interactable", true));
    EXPECT_FALSE(byPath["Canvas/Hidden"].getBool("activeSelf", true));
}

TEST_F(Cityfire, BuildListScenesLoadByIndex) {
    for (const char* index : {"0", "1", "2", "3"}) {
        // Every pass writes the same snap.json, so a failed run has to stop the test here, or the
        // check below could read the snapshot of the index before.
        ASSERT_EQ(run({"--scene", index, "--frames", "2", "--snapshot", file("snap.json").string()}), 0)
            << index << "\n" << testing::readFile(logFile());
        EXPECT_EQ(readJson(file("snap.json")).getObject("scene").getInt("index", -1), std::stoi(index));
    }
    // Starts in scene 3 and loads scene 2, so the index in the final snapshot can only come from
    // the script's load step.
    const fs::path script = writeScript(R"([{"frame": 1, "load": 2}, {"frame": 3, "quit": true}])");
    ASSERT_EQ(run({"--scene", "3", "--script", script.string(), "--snapshot", file("snap.json").string()}), 0)
        << testing::readFile(logFile());
    EXPECT_EQ(readJson(file("snap.json")).getObject("scene").getInt("index", -1), 2);
}

// Each mode's level selection names that mode's things, not the fire missions' ones.
TEST_F(Cityfire, EveryModesShopsNameItsOwnThings) {
    struct Case { const char* mode; const char* vehicleTitle; std::vector<std::string> foreign; };
    // The fire mode has no foreign words because the listed things are its own. The tank's list
    // leaves out EXTINGUISHER, so that word is not checked there.
    const Case cases[] = {
        {"fire", "CHOOSE YOUR VEHICLE", {}},
        {"tank", "CHOOSE YOUR TANK", {"Fire Engine", "Water Can"}},
        {"bikes", "CHOOSE YOUR BIKE", {"Fire Engine", "EXTINGUISHER", "Water Can"}},
        {"checkpoint", "CHOOSE YOUR TRUCK", {"Fire Engine", "EXTINGUISHER", "Water Can"}},
        {"switch", "CHOOSE YOUR CAR", {"Fire Engine", "EXTINGUISHER", "Water Can"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(run({"--mode", c.mode, "--scene", "2", "--frames", "2", "--snapshot", file("snap.json").string()}), 0)
            << testing::readFile(logFile());
        const json::Value snap = readJson(file("snap.json"));
        std::string title;
        std::vector<std::string> texts;
        for (const json::Value& o : snap.getArray("objects").array()) {
            const std::string text = o.getString("text");
            // If the scene has no such object the title stays empty and the comparison below
            // fails.
            if (o.getString("path") == "VehicleShop/Title") title = text;
            if (!text.empty()) texts.push_back(text);
        }
        EXPECT_EQ(title, c.vehicleTitle);
        // The search is case-sensitive and finds the word anywhere within a text, so a longer
        // label that includes it fails too.
        for (const std::string& word : c.foreign)
            for (const std::string& text : texts) EXPECT_EQ(text.find(word), std::string::npos) << text;
    }
}

TEST_F(Cityfire, ASceneThatFailsToLoadEndsTheRunWithItsError) {
    struct Case { const char* file; std::vector<std::string> parts; };
    // The parts are the scene file, the path of the object and the type or field at fault. Each
    // must be on some error line, though not necessarily the same one.
    const Case cases[] = {
        {"unknown_type.json", {"unknown_type.json", "Canvas/Pause", "NoSuchWidget"}},
        {"bad_field.json", {"bad_field.json", "Holder/Check", "speed"}},
    };
    for (const Case& c : cases) {
        EXPECT_NE(run({"--scene", testdata(c.file).string(), "--frames", "2"}), 0) << c.file;
        const auto lines = log();
        for (const std::string& part : c.parts) EXPECT_TRUE(hasLineContaining(lines, "E ", part)) << c.file << ": " << part;
    }
    EXPECT_NE(run({"--scene", "7"}), 0);
    EXPECT_TRUE(hasLineContaining(log(), "E --scene 7", "no such build index"));
    EXPECT_NE(run({"--scene", "nowhere/scene.json"}), 0);
    EXPECT_TRUE(hasLineContaining(log(), "E --scene nowhere/scene.json", "no such scene file"));
}

TEST_F(Cityfire, ADamagedStoreIsSetAsideAndTheGameStarts) {
    // The bad file must be in place before the first run, so the directory is made here.
    fs::create_directories(data());
    // An SQLite database begins with a fixed header text, which a file of one repeated byte does
    // not have, so it cannot be opened as a store.
    testing::writeFile(data() / "prefs.sqlite3", std::string(8192, '\x5a'));
    ASSERT_EQ(run({"--scene", testdata("check1.json").string(), "--frames", "2"}), 0) << testing::readFile(logFile());
    EXPECT_TRUE(hasLineContaining(log(), "E prefs: ", "damaged"));
    // The name is matched by its beginning only, as the ending varies. Exactly one such file means
    // the old store was kept, and kept once.
    int aside = 0;
    for (const auto& entry : fs::directory_iterator(data()))
        if (entry.path().filename().string().starts_with("prefs.sqlite3.damaged-")) ++aside;
    EXPECT_EQ(aside, 1);
    const auto rows = storeRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "initOnce|int|100"), rows.end()) << "the fresh store took the seeding";
}

// The store's value of `key`, or -1 when it has none.
int storedInt(const std::vector<std::string>& rows, const std::string& key) {
    // The separator belongs to the match, so CURRENTLEVEL1 would not pick up a CURRENTLEVEL10.
    // "|int|" is 5 characters: for "CASH|int|40" the number starts at 4 + 5 = 9. A row of another
    // type counts as absent.
    for (const std::string& row : rows)
        if (row.starts_with(key + "|int|")) return std::stoi(row.substr(key.size() + 5));
    return -1;
}

// How often the analytics journal holds `event`.
int journalCount(const fs::path& journal, const std::string& event) {
    // The closing quote is part of the search, so mode_1_session_1 does not also count
    // mode_1_session_10. The text has to match exactly, with no space after the colon, and a line
    // counts once at most.
    int n = 0;
    for (const std::string& line : linesOf(testing::readFile(journal)))
        if (line.find("\"event\":\"" + event + "\"") != std::string::npos) ++n;
    return n;
}

// The summary line of a level: "level 4  passed  time 78.1 s  cash +600  sim/wall 128x ...".
bool hasSummary(const std::vector<std::string>& lines, int level, const std::string& result, int cash) {
    // The fields are parted by two spaces, and the whole line has to match. The spaces after the
    // cash amount keep +30 from matching +300. `result` goes into the pattern as it is, so it must
    // be free of regex characters.
    const std::regex summary("I level " + std::to_string(level) + "  " + result + "  time [0-9]+\\.[0-9] s  cash \\+" +
                             std::to_string(cash) + "  sim/wall [0-9]+x.*");
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_match(l, summary); });
}

TEST_F(Cityfire, AutoplayPlaysAFreshInstallFromTheSplashOnWithTheNextButton) {
    ASSERT_EQ(run({"--autoplay", "--count", "2"}), 0) << testing::readFile(logFile());
    const auto lines = log();
    // The trailing space keeps one scene number from matching a longer one that starts with the
    // same digit.
    for (const char* scene : {"scene 0 ", "scene 1 ", "scene 2 ", "scene 3 "})
        EXPECT_TRUE(hasLineContaining(lines, "I autoplay: ", scene)) << scene;
    EXPECT_TRUE(hasLineContaining(lines, "I level 1  leg 1/", "on foot"));
    EXPECT_TRUE(hasLineContaining(lines, "I level 1  leg ", "driving"));
    EXPECT_TRUE(hasLineContaining(lines, "I level 1  fire ", "%"));
    EXPECT_TRUE(hasSummary(lines, 1, "passed", 300)) << testing::readFile(logFile());
    EXPECT_TRUE(hasSummary(lines, 2, "passed", 400)) << "the next button led on to level 2";
    EXPECT_TRUE(hasLineContaining(lines, "I autoplay: ", "2 of 2 levels passed"));

    const auto rows = storeRows();
    // Passing level 1 and level 2 opens level 3, while CURRENTLEVEL1 stays on the level played
    // last. The cash is exactly the two rewards, so a fresh install starts with none.
    EXPECT_EQ(storedInt(rows, "OPENLEVELS"), 3);
    EXPECT_EQ(storedInt(rows, "CURRENTLEVEL1"), 2);
    EXPECT_EQ(storedInt(rows, "CASH"), 300 + 400);
    EXPECT_EQ(storedInt(rows, "sessions1"), 2);
    EXPECT_EQ(journalCount(data() / "analytics.jsonl", "level-2-play"), 1);
    EXPECT_EQ(journalCount(data() / "analytics.jsonl", "mode_1_session_1"), 1);
}

// Every further level once, from a store in which it is the last one open.
class AutoplayLevel : public Cityfire, public ::testing::WithParamInterface<int> {};

TEST_P(AutoplayLevel, PassesFromAStoreWhereItIsTheLastOpenLevel) {
    const int level = GetParam();
    // The store looks like one already seeded: initOnce, GUNS0 and ITEMS0 hold what the seeding
    // writes. CURRENTLEVEL1 is left out, so the value found afterwards must come from this run.
    prepareStore("INSERT INTO prefs VALUES('initOnce', 'int', 100), ('OPENLEVELS', 'int', " + std::to_string(level) +
                 "), ('CASH', 'int', 50), ('sessions1', 'int', 7), ('GUNS0', 'int', 10), ('ITEMS0', 'int', 10);");
    ASSERT_EQ(run({"--autoplay", "--level", std::to_string(level), "--count", "1"}), 0) << testing::readFile(logFile());
    // For level 4 the reward is 4 * 100 + 200 = 600, and the cash ends at 50 + 600 = 650.
    const int reward = level * 100 + 200;
    EXPECT_TRUE(hasSummary(log(), level, "passed", reward)) << testing::readFile(logFile());
    const auto rows = storeRows();
    // Also holds for level 10: the store then says 11, although autoplay knows no level 11.
    EXPECT_EQ(storedInt(rows, "OPENLEVELS"), level + 1);
    EXPECT_EQ(storedInt(rows, "CURRENTLEVEL1"), level);
    EXPECT_EQ(storedInt(rows, "CASH"), 50 + reward);
    // The store counts this level and goes from 7 to 8, whereas the journal event below carries
    // the count from before it, 7.
    EXPECT_EQ(storedInt(rows, "sessions1"), 8);
    // The session event comes at the level's end, long after the analytics settings are in.
    EXPECT_EQ(journalCount(data() / "analytics.jsonl", "mode_1_session_7"), 1);
}
// Range leaves out its upper end, so this runs levels 2 to 10; level 1 is played in the fresh
// install test.
INSTANTIATE_TEST_SUITE_P(Fire, AutoplayLevel, ::testing::Range(2, 11));

TEST_F(Cityfire, AutoplayRefusesALevelThePlayerCouldNotChoose) {
    prepareStore("INSERT INTO prefs VALUES('initOnce', 'int', 100), ('OPENLEVELS', 'int', 4), ('CASH', 'int', 90);");
    // A refusal exits with 2, like a mistake on the command line, and not with the 1 of a failed
    // script.
    EXPECT_EQ(run({"--autoplay", "--level", "5"}), 2);
    EXPECT_TRUE(hasLineContaining(log(), "E autoplay: ", "level 5 is locked (4 levels are open)"));
    // Level 11 is above the 4 open levels too, but the message must say it does not exist, not
    // that it is locked.
    EXPECT_EQ(run({"--autoplay", "--level", "11"}), 2);
    EXPECT_TRUE(hasLineContaining(log(), "E autoplay: ", "there is no level 11"));
    const auto rows = storeRows();
    EXPECT_EQ(storedInt(rows, "OPENLEVELS"), 4) << "a refused run changes nothing";
    EXPECT_EQ(storedInt(rows, "CASH"), 90);

    // Removing the whole data directory turns the next run into a first start. The message then
    // also has to use the singular for one open level.
    fs::remove_all(data());
    EXPECT_EQ(run({"--autoplay", "--level", "2"}), 2) << "a fresh install has level 1 open only";
    EXPECT_TRUE(hasLineContaining(log(), "E autoplay: ", "level 2 is locked (1 level is open)"));
}

TEST_F(Cityfire, AnAutoplayEndedByItsBoundIsNoFailure) {
    // 12 seconds are too few to finish a level, so the bound cuts in while the bot is at work.
    // That is logged as information and exits with 0.
    EXPECT_EQ(run({"--autoplay", "--seconds", "12"}), 0);
    EXPECT_TRUE(hasLineContaining(log(), "I autoplay: ", "bound ended it while the bot was playing"));
    EXPECT_FALSE(hasLineContaining(log(), "E autoplay: ", ""));
}

TEST_F(Cityfire, CommandLineMistakesExitWithTwo) {
    EXPECT_EQ(run({"--frames", "-3"}), 2);
    EXPECT_EQ(run({"--platform", "amiga"}), 2);
    EXPECT_EQ(run({"--no-such-option"}), 2);
    // Started through spawn directly, with the output caught in a file of its own, because the
    // help text is what is checked here.
    EXPECT_EQ(spawn({binary().string(), "--help"}, file("help.txt")), 0);
    EXPECT_NE(testing::readFile(file("help.txt")).find("--scene"), std::string::npos);
}

}  // namespace
}  // namespace cf
