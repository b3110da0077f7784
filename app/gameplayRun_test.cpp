// The gameplay scene as players reach it: the real game binary, headless and paced to the wall
// clock (the suite's configuration and the desktop ad network answer in real time), starting at
// the splash scene and loading scene 3 with progress preset in the store.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/json/Value.h"
#include "engine/platform/testing/TempDir.h"
#include "app/testing/GameRun.h"

namespace cf {
namespace {

namespace fs = std::filesystem;

// Compares whole elements, so a line that merely contains the text does not count.
bool contains(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

using testing::linesOf;

// Each test presets progress, plays a timed script in a separate game process and then reads the
// snapshots, store rows and journal it left. prepareStore must come before play, and read,
// progressRows and events after it. Script times are wall-clock times, so steps still arrive on
// time while the game's own time scale is almost zero.
class GameplayRun : public testing::GameRun {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so a missing binary gives this one
    // message instead of a row of unrelated failures.
    void SetUp() override {
        ASSERT_TRUE(fs::exists(testing::binary())) << testing::binary() << " is missing: build the cityfire target first";
    }

    // Progress as a returning player has it; `rows` adds or replaces rows.
    void prepareStore(const std::string& rows) {
        // The base class call must be qualified, since this method hides it and would otherwise
        // call itself. The rows go in as a second statement, so a key given there replaces the
        // default from the first. They are pasted after VALUES, so at least one row is needed.
        GameRun::prepareStore("INSERT OR REPLACE INTO prefs VALUES ('initOnce','int',100), ('GUNS0','int',10), "
                              "('ITEMS0','int',10); INSERT OR REPLACE INTO prefs VALUES " + rows + ";");
    }

    // Runs the script (steps after the scene-3 load at 2 s) and returns the exit code.
    int play(const std::string& steps) {
        // The steps are pasted behind a comma, so they must be one or more JSON objects without a
        // trailing comma. Their times should lie after 3.0 s, when the objective panel is
        // confirmed.
        const std::string script = R"([ {"t": 2.0, "load": 3}, {"t": 3.0, "click": "ObjectiveOK"}, )" + steps + "]";
        return run({"--realtime", "--script", writeScript(script).string()});
    }
    // The script writes to this path and read opens it by the same short name, so the two always
    // agree.
    std::string snap(const std::string& name) const { return file(name + ".json").string(); }

    std::string logText() const { return cf::testing::readFile(logFile()); }

    // The progress rows these runs change, as "key|value".
    std::vector<std::string> progressRows() {
        std::vector<std::string> out;
        for (const std::string& row : storeRows()) {
            // Cuts the type out of a "key|type|value" row: for "CASH|int|600" the bars are at 4
            // and 8, which gives "CASH|600". Rows keep the order of storeRows, and the tests
            // compare the whole list, so that order matters.
            const auto first = row.find('|'), second = row.find('|', first + 1);
            const std::string key = row.substr(0, first);
            if (key == "OPENLEVELS" || key == "CASH" || key == "CURRENTLEVEL1" || key == "sessions1")
                out.push_back(key + "|" + row.substr(second + 1));
        }
        return out;
    }
    // The analytics journal's event names in order.
    std::vector<std::string> events() {
        std::vector<std::string> names;
        for (const std::string& line : linesOf(cf::testing::readFile(data() / "analytics.jsonl"))) {
            auto parsed = json::parse(line);
            if (parsed.value) names.push_back(parsed.value->getString("event"));
        }
        return names;
    }

    // Owns the parsed document, so pointers from object stay valid only while the Snapshot lives.
    // On a temporary, as in read("c0").active(...), they may be used only within that expression.
    struct Snapshot {
        json::Value doc;
        const json::Value* object(const std::string& path) const {
            for (const json::Value& o : doc.getArray("objects").array())
                if (o.getString("path") == path) return &o;
            return nullptr;
        }
        // Reads activeInHierarchy rather than the object's own switch, so a panel under an
        // inactive parent counts as hidden. A path that is not in the snapshot counts as inactive
        // too.
        bool active(const std::string& path) const {
            const json::Value* o = object(path);
            return o != nullptr && o->getBool("activeInHierarchy");
        }
        // The placeholder names the missing path, so a failed comparison shows that the object was
        // absent rather than its text wrong.
        std::string text(const std::string& path) const {
            const json::Value* o = object(path);
            return o ? o->getString("text") : "<no " + path + ">";
        }
        double timeScale() const { return doc.getDouble("timeScale"); }
        // The default of -1 keeps a snapshot without a scene from passing as scene 0.
        int sceneIndex() const { return static_cast<int>(doc.getObject("scene").getInt("index", -1)); }
    };
    // A snapshot that does not parse is reported with its name and becomes an empty document, so
    // the test goes on.
    Snapshot read(const std::string& name) {
        auto parsed = json::parse(cf::testing::readFile(snap(name)));
        EXPECT_TRUE(parsed.value) << name << ": " << parsed.error;
        return Snapshot{parsed.value ? *parsed.value : json::Value()};
    }
};

const std::string kPanels = "Canvas/Panels/";

TEST_F(GameplayRun, PassingUnlocksPaysClosesTheSessionAndNextLoadsTheFollowingLevel) {
    // Two sessions are already counted, so the pass below closes the third, the one that asks for
    // a rating.
    prepareStore("('CURRENTLEVEL1','int',3), ('OPENLEVELS','int',3), ('CASH','int',100), ('sessions1','int',2)");
    ASSERT_EQ(play(R"({"t": 3.5, "send": "LevelPassed", "to": "GameController"},
                      {"t": 4.0, "snapshot": ")" + snap("passed") + R"("},
                      {"t": 4.2, "click": "RateYesButton"},
                      {"t": 4.5, "click": "NextButton"},
                      {"t": 5.5, "snapshot": ")" + snap("next") + R"("},
                      {"t": 6.0, "quit": true})"),
              0)
        << logText();

    const Snapshot passed = read("passed");
    EXPECT_TRUE(passed.active(kPanels + "PassPanel"));
    EXPECT_FALSE(passed.active(kPanels + "FailPanel"));
    EXPECT_FALSE(passed.active("Canvas/HUD"));
    EXPECT_TRUE(passed.active("Canvas/RateUsPanel")) << "the third passed session asks for a rating";
    // Time is slowed to a thousandth, not stopped. The tolerance is tight enough to tell this from
    // the 0.0001 of the pause panel.
    EXPECT_NEAR(passed.timeScale(), 0.001, 1e-6);

    const Snapshot next = read("next");
    // The next level loads the same scene index again, so currentLevel is what shows that the game
    // moved on.
    EXPECT_EQ(next.sceneIndex(), 3);
    EXPECT_EQ(next.object("GameController")->getInt("currentLevel"), 4);
    EXPECT_TRUE(next.active("Canvas/ObjectivePanel"));
    EXPECT_EQ(next.text("Canvas/ObjectivePanel/ObjectiveText"),
              "Smoke over the old town: find the burning house and put the fire out.");

    // The pass pays 500 on top of the preset 100, opens level 4 and raises the session count from
    // 2 to 3.
    EXPECT_EQ(progressRows(), (std::vector<std::string>{"CASH|600", "CURRENTLEVEL1|4", "OPENLEVELS|4", "sessions1|3"}));
    // The event carries the count from before the increment: 2 in the name, 3 in the store.
    EXPECT_TRUE(contains(log(), "I mode_1_session_2"));
    const std::vector<std::string> ev = events();
    // Gives the position of the first match, or ev.size() when there is none. A missing event thus
    // sorts behind every present one, and the chain of comparisons closed by the last check proves
    // both order and presence.
    const auto at = [&ev](const std::string& name) { return std::find(ev.begin(), ev.end(), name) - ev.begin(); };
    ASSERT_LT(at("level-3-play"), static_cast<long>(ev.size())) << logText();
    EXPECT_LT(at("level-3-play"), at("mode_1_session_2"));
    EXPECT_LT(at("mode_1_session_2"), at("rateus-btn-click"));
    EXPECT_LT(at("rateus-btn-click"), at("level-4-play"));
    EXPECT_LT(at("level-4-play"), static_cast<long>(ev.size()));
}

TEST_F(GameplayRun, PauseResumeThenAHealthFail) {
    // Starts from the same two sessions as the passing test, so the missing rating panel can only
    // be due to the fail.
    prepareStore("('CURRENTLEVEL1','int',2), ('OPENLEVELS','int',5), ('CASH','int',50), ('sessions1','int',2)");
    ASSERT_EQ(play(R"({"t": 3.5, "click": "PauseButton"},
                      {"t": 4.0, "snapshot": ")" + snap("paused") + R"("},
                      {"t": 4.5, "click": "ResumeButton"},
                      {"t": 5.0, "snapshot": ")" + snap("resumed") + R"("},
                      {"t": 5.5, "send": "LevelFailed", "to": "GameController", "arg": 2},
                      {"t": 6.0, "send": "LevelPassed", "to": "GameController"},
                      {"t": 6.5, "snapshot": ")" + snap("failed") + R"("},
                      {"t": 7.0, "quit": true})"),
              0)
        << logText();

    const Snapshot paused = read("paused");
    EXPECT_TRUE(paused.active(kPanels + "PausePanel"));
    // The expected value is itself only 1e-4, so the tolerance must be far smaller for the check
    // to mean anything.
    EXPECT_NEAR(paused.timeScale(), 0.0001, 1e-7);
    const Snapshot resumed = read("resumed");
    EXPECT_FALSE(resumed.active(kPanels + "PausePanel"));
    EXPECT_TRUE(resumed.active("Canvas/HUD"));
    EXPECT_DOUBLE_EQ(resumed.timeScale(), 1.0);

    const Snapshot failed = read("failed");
    EXPECT_TRUE(failed.active(kPanels + "FailPanel"));
    // The argument 2 sent with LevelFailed selects this message.
    EXPECT_EQ(failed.text(kPanels + "FailPanel/TextFailedMessage"), "Player is dead !");
    EXPECT_FALSE(failed.active("Canvas/RateUsPanel")) << "a fail never asks for a rating";
    EXPECT_NEAR(failed.timeScale(), 0.001, 1e-6);
    // The pass after the fail changed nothing.
    EXPECT_EQ(progressRows(), (std::vector<std::string>{"CASH|50", "CURRENTLEVEL1|2", "OPENLEVELS|5", "sessions1|3"}));
    EXPECT_TRUE(contains(log(), "I failed"));
    const std::vector<std::string> ev = events();
    // Closing the session twice would journal it twice; the pass sent half a second after the fail
    // must not do so.
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "mode_1_session_2"), 1);
}

TEST_F(GameplayRun, AnIgnoredContinueOfferCountsDownInRealSecondsThenFails) {
    // No CASH or sessions1 row is preset, so the values checked at the end are written by this
    // run.
    prepareStore("('CURRENTLEVEL1','int',1), ('OPENLEVELS','int',1)");
    // The timer runs out 1.9 s after it starts (0.1 s early): the offer opens at about 5.4 s.
    ASSERT_EQ(play(R"({"t": 3.5, "send": "startTimerLevel", "to": "Timer", "arg": 2},
                      {"t": 5.9, "snapshot": ")" + snap("c5") + R"("},
                      {"t": 6.9, "snapshot": ")" + snap("c4") + R"("},
                      {"t": 7.9, "snapshot": ")" + snap("c3") + R"("},
                      {"t": 10.9, "snapshot": ")" + snap("c0") + R"("},
                      {"t": 12.0, "snapshot": ")" + snap("final") + R"("},
                      {"t": 12.5, "quit": true})"),
              0)
        << logText();

    const Snapshot c5 = read("c5");
    EXPECT_TRUE(c5.active(kPanels + "ContinuePanel"));
    // At this scale one second of game time takes 500 real seconds, so a countdown on game time
    // would still show 5 in every snapshot below.
    EXPECT_NEAR(c5.timeScale(), 0.002, 1e-6);
    EXPECT_EQ(c5.object("Timer")->getInt("timeI"), 0);
    const std::string countdown = kPanels + "ContinuePanel/CountdownText";
    // With the offer open at about 5.4 s, the snapshots fall 0.5, 1.5, 2.5 and 5.5 s into it and
    // read 5, 4, 3 and 0. Sitting half a second from each change leaves room for a slow start.
    EXPECT_EQ(c5.text(countdown), "5");
    EXPECT_EQ(read("c4").text(countdown), "4");
    EXPECT_EQ(read("c3").text(countdown), "3");
    EXPECT_EQ(read("c0").text(countdown), "0");
    // Reaching 0 does not close the offer at once; the fail panel follows by the 12.0 s snapshot.
    EXPECT_TRUE(read("c0").active(kPanels + "ContinuePanel"));

    const Snapshot final = read("final");
    EXPECT_TRUE(final.active(kPanels + "FailPanel"));
    EXPECT_FALSE(final.active(kPanels + "ContinuePanel"));
    EXPECT_EQ(final.text(kPanels + "FailPanel/CoinsText"), "Coins: 0");
    // The score panel banks the level's (empty) cash.
    EXPECT_EQ(progressRows(), (std::vector<std::string>{"CASH|0", "CURRENTLEVEL1|1", "OPENLEVELS|1", "sessions1|1"}));
    const std::vector<std::string> ev = events();
    // With no stored session count the event starts from 0.
    EXPECT_TRUE(contains(ev, "mode_1_session_0"));
    EXPECT_FALSE(contains(ev, "watch_video_to_continue_level_with_extra_time"));
}

TEST_F(GameplayRun, AWatchedVideoResumesTheLevelAndTheNextExpiryIsFinal) {
    // The offer opens at about 5.4 s, the click at 6.5 s starts the video, and it ends at about
    // 11.5 s. The snapshot at 13.0 s therefore sees the level about 1.5 s after it resumed.
    prepareStore("('CURRENTLEVEL1','int',1), ('OPENLEVELS','int',1)");
    // The desktop rewarded video plays 5 s, then earns its reward.
    ASSERT_EQ(play(R"({"t": 3.5, "send": "startTimerLevel", "to": "Timer", "arg": 2},
                      {"t": 6.5, "click": "WatchVideoButton"},
                      {"t": 7.0, "snapshot": ")" + snap("video") + R"("},
                      {"t": 13.0, "snapshot": ")" + snap("resumed") + R"("},
                      {"t": 13.5, "send": "startTimerLevel", "to": "Timer", "arg": 1},
                      {"t": 15.0, "snapshot": ")" + snap("final") + R"("},
                      {"t": 15.5, "quit": true})"),
              0)
        << logText();

    const Snapshot video = read("video");
    EXPECT_TRUE(video.object("AdOverlay") != nullptr) << "the rewarded video plays over the level";
    // The offer stays open beneath the overlay until the reward is earned.
    EXPECT_TRUE(video.active(kPanels + "ContinuePanel"));

    const Snapshot resumed = read("resumed");
    EXPECT_EQ(resumed.object("AdOverlay"), nullptr);
    EXPECT_FALSE(resumed.active(kPanels + "ContinuePanel"));
    EXPECT_TRUE(resumed.active("Canvas/HUD"));
    EXPECT_DOUBLE_EQ(resumed.timeScale(), 1.0);
    // An expired clock that leads to an offer must not mark the level as over, or the resumed
    // level could not be played on.
    EXPECT_FALSE(resumed.object("GameController")->getBool("GamePlayOver"));
    EXPECT_GT(resumed.object("Fuel")->getDouble("currentfuel"), 0.995) << "refilled about 1.5 s before";

    const Snapshot final = read("final");
    // The second timer starts at 13.5 s with 1 s to run, so by 15.0 s there has been no time for
    // another five-second countdown. The fail panel must have come straight from the expiry.
    EXPECT_TRUE(final.active(kPanels + "FailPanel"));
    EXPECT_FALSE(final.active(kPanels + "ContinuePanel")) << "one offer per level";
    // The score panel banks the level's (empty) cash.
    EXPECT_EQ(progressRows(), (std::vector<std::string>{"CASH|0", "CURRENTLEVEL1|1", "OPENLEVELS|1", "sessions1|1"}));

    const std::vector<std::string> ev = events();
    const auto at = [&ev](const std::string& name) { return std::find(ev.begin(), ev.end(), name) - ev.begin(); };
    ASSERT_LT(at("continue_from_watchVideo"), static_cast<long>(ev.size())) << logText();
    EXPECT_LT(at("watch_video_to_continue_level_with_extra_time"), at("continue_from_watchVideo"));
    // The session closes at the final fail, not at the first expiry that the video rescued.
    EXPECT_LT(at("continue_from_watchVideo"), at("mode_1_session_0"));
}

}  // namespace
}  // namespace cf
