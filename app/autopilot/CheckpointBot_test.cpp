// The checkpoint and vehicle switch bots play their runs end to end, headless, from a prepared
// store: what the log, the store and the analytics journal show afterwards.
#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/testing/GameRun.h"
#include "engine/platform/testing/TempDir.h"

namespace cf {
namespace {

namespace fs = std::filesystem;
using testing::hasLineContaining;

// Each test prepares the store if it needs one, plays the whole game once with command line
// arguments, then reads the log, the saved rows and the journal. The helpers read what the run
// left behind, so they only make sense after play() has returned.
class RunBots : public testing::GameRun {
protected:
    // A store in which `open` levels are open, with some cash and sessions behind it.
    void storeWith(int open) {
        // These values are the baselines the tests count from: cash is checked as 50 plus the
        // run's earnings, and the session count of 7 must read 8 afterwards. Changing one here
        // means changing those expectations too.
        prepareStore("INSERT INTO prefs VALUES('initOnce', 'int', 100), ('OPENLEVELS', 'int', " + std::to_string(open) +
                     "), ('CASH', 'int', 50), ('sessions1', 'int', 7), ('GUNS0', 'int', 10), ('ITEMS0', 'int', 10);");
    }
    int play(std::vector<std::string> args) { return run(std::move(args)); }
    int stored(const std::string& key) {
        // A row reads key|type|value. Matching the key together with "|int|" keeps a longer key
        // with the same beginning from passing, and the 5 skips those five characters to reach the
        // number. A key that is absent or stored under another type gives -1.
        for (const std::string& row : storeRows())
            if (row.starts_with(key + "|int|")) return std::stoi(row.substr(key.size() + 5));
        return -1;
    }
    int journalCount(const std::string& event) {
        int n = 0;
        // The closing quote is part of the search text, so an event whose name merely begins with
        // the given one is not counted. A line counts once however often the text occurs in it.
        for (const std::string& line : testing::linesOf(testing::readFile(data() / "analytics.jsonl")))
            if (line.find("\"event\":\"" + event + "\"") != std::string::npos) ++n;
        return n;
    }
    // The first line matching `pattern` as a whole, with its groups; empty when none does.
    std::smatch findLine(const std::string& pattern) {
        // A match holds iterators into the string it was found in, not a copy, so the lines must
        // outlive this call. The next call replaces them, which leaves an earlier match dangling:
        // read its groups into numbers first.
        lines_ = log();
        const std::regex re(pattern);
        std::smatch m;
        for (const std::string& line : lines_)
            if (std::regex_match(line, m, re)) return m;
        return {};
    }

private:
    std::vector<std::string> lines_;  // what a match found refers to
};

TEST_F(RunBots, TheCheckpointRunPicksUpAndDropsUntilTheClockEndsItAfterOneContinue) {
    storeWith(2);
    EXPECT_EQ(play({"--autoplay", "--mode", "checkpoint", "--level", "2", "--count", "1"}), 0)
        << "the run's final fail panel after one continue is its normal end";
    const std::string all = testing::readFile(logFile());
    const auto lines = log();
    EXPECT_TRUE(hasLineContaining(lines, "I level 2  score ", "driving")) << all;
    EXPECT_TRUE(hasLineContaining(lines, "I level 2  score ", "to the recycling yard"));
    EXPECT_TRUE(hasLineContaining(lines, "I level 2  continue offered (1)", ""));
    EXPECT_FALSE(hasLineContaining(lines, "I level 2  continue offered (2)", ""));
    EXPECT_TRUE(hasLineContaining(lines, "I level 2  continue taken", "")) << all;
    EXPECT_FALSE(hasLineContaining(lines, "E autoplay: level 2 stuck", "")) << all;

    // "level 2  failed  time 220.3 s  cash +412  sim/wall 700x  score 5  pick-ups 5  drops 5  driven 3100 m"
    const std::smatch summary = findLine(
        "I level 2  failed  time [0-9.]+ s  cash \\+([0-9]+)  sim/wall [0-9]+x  score ([0-9]+)  pick-ups ([0-9]+)  "
        "drops ([0-9]+)  driven [0-9]+ m");
    // This has to stop the test: the groups of an empty match are empty strings, and std::stoi
    // throws on those.
    ASSERT_FALSE(summary.empty()) << all;
    const int cash = std::stoi(summary[1]), score = std::stoi(summary[2]), pickUps = std::stoi(summary[3]),
              drops = std::stoi(summary[4]);
    EXPECT_GE(drops, 1);
    EXPECT_EQ(score, drops) << "the second variant shows the score when a load is dropped";
    EXPECT_GE(pickUps, drops);
    // The car carries one load at a time, so the clock can catch at most one pick-up that has not
    // been dropped yet: with 5 drops, 5 or 6 pick-ups are right and 7 are not.
    EXPECT_LE(pickUps, drops + 1);
    // Each drop pays 20 to 99 straight into the saved cash.
    EXPECT_GE(cash, 20 * drops);
    // With 5 drops the cash must lie between 100 and 495.
    EXPECT_LE(cash, 99 * drops);
    EXPECT_EQ(stored("CASH"), 50 + cash);
    EXPECT_EQ(stored("OPENLEVELS"), 2) << "the run never passes";
    EXPECT_EQ(stored("sessions1"), 8);
    // The event carries the session number from before the run, 7, although the store already
    // holds 8 by now.
    EXPECT_EQ(journalCount("mode_1_session_7"), 1);
    EXPECT_EQ(journalCount("level-2-play"), 1);
}

// No store is prepared here, so cash starts from nothing and the stored amount must equal the
// run's earnings, with no 50 to add.
TEST_F(RunBots, TheFirstCheckpointLevelGoesFromDustbinToDustbinOnAFreshInstall) {
    EXPECT_EQ(play({"--autoplay", "--mode", "checkpoint"}), 0);
    const std::string all = testing::readFile(logFile());
    const auto lines = log();
    EXPECT_TRUE(hasLineContaining(lines, "I level 1  score ", "to the dustbin")) << all;
    EXPECT_FALSE(hasLineContaining(lines, "I level 1  score ", "recycling yard")) << "no drops in the first variant";
    const std::smatch summary = findLine(
        "I level 1  failed  time [0-9.]+ s  cash \\+([0-9]+)  sim/wall [0-9]+x  score ([0-9]+)  pick-ups ([0-9]+)  "
        "drops 0  driven [0-9]+ m");
    ASSERT_FALSE(summary.empty()) << all;
    const int cash = std::stoi(summary[1]), score = std::stoi(summary[2]), pickUps = std::stoi(summary[3]);
    EXPECT_GE(score, 1);
    // The score shows once a pick-up is paid; the last one may still be under way at the end.
    EXPECT_TRUE(pickUps == score || pickUps == score + 1) << pickUps << " pick-ups, score " << score;
    EXPECT_GE(cash, 20 * score);
    // A paid pick-up brings 20 to 49, so a score of 3 allows 60 to 147. The bounds use the score
    // and not the pick-ups, as the last pick-up may not have been paid.
    EXPECT_LE(cash, 49 * score);
    EXPECT_EQ(stored("CASH"), cash);
    EXPECT_EQ(stored("OPENLEVELS"), 1);
}

TEST_F(RunBots, TheTankRunDrivesUntilItFailsTakesTheContinueAndStoresTheBestDistance) {
    storeWith(1);
    EXPECT_EQ(play({"--autoplay", "--mode", "tank"}), 0) << testing::readFile(logFile());
    const auto lines = log();
    EXPECT_TRUE(hasLineContaining(lines, "I level 1  continue taken", ""));
    // "level 1  failed  time 545.5 s  cash +3190  sim/wall 738x  distance 2124 m  shots 43  nitro 34"
    const std::smatch summary = findLine(
        "I level 1  failed  time [0-9.]+ s  cash \\+([0-9]+)  sim/wall [0-9]+x  distance ([0-9]+) m  shots ([0-9]+)  "
        "nitro ([0-9]+)");
    ASSERT_FALSE(summary.empty()) << testing::readFile(logFile());
    const int cash = std::stoi(summary[1]), distance = std::stoi(summary[2]);
    EXPECT_GT(distance, 100);
    EXPECT_GT(std::stoi(summary[3]), 0) << "the bot fires";
    EXPECT_GT(std::stoi(summary[4]), 0) << "the bot takes nitro";
    EXPECT_EQ(stored("CASH"), 50 + cash);
    EXPECT_EQ(stored("sessions1"), 8);
    bool best = false;
    // The prefix "high_scoref1|float|" is 19 characters long, so substr(19) starts at the number.
    // The summary gives whole metres while the store keeps a fraction, hence the metre of slack:
    // 2123.6 stored still satisfies 2124 shown. Without such a row the flag stays false and the
    // test fails.
    for (const std::string& row : storeRows())
        if (row.starts_with("high_scoref1|float|")) best = std::stof(row.substr(19)) >= static_cast<float>(distance) - 1.f;
    EXPECT_TRUE(best) << "the best distance of sub-mode 1 is stored";
}

TEST_F(RunBots, TheSwitchRunDrivesBothStagesAndPassesTheLevel) {
    storeWith(3);
    ASSERT_EQ(play({"--autoplay", "--mode", "switch", "--level", "3", "--count", "1"}), 0) << testing::readFile(logFile());
    const auto lines = log();
    EXPECT_TRUE(hasLineContaining(lines, "I level 3  stage 1/2  driving", "to the switch point"));
    EXPECT_TRUE(hasLineContaining(lines, "I level 3  stage 1/2  switching vehicles", ""));
    EXPECT_TRUE(hasLineContaining(lines, "I level 3  stage 2/2  driving", "to the final point"));
    const std::smatch summary = findLine(
        "I level 3  passed  time [0-9.]+ s  cash \\+([0-9]+)  sim/wall [0-9]+x  driven ([0-9]+) m  hand-over ([0-9.]+) s");
    ASSERT_FALSE(summary.empty()) << testing::readFile(logFile());
    EXPECT_EQ(std::stoi(summary[1]), 3 * 100 + 200) << "the level's reward";
    EXPECT_GT(std::stoi(summary[2]), 300);
    EXPECT_GT(std::stod(summary[3]), 1.111) << "the hand-over outlasts putting the first vehicle away";
    // Level 3 was the last open level in the prepared store, so passing it is what opens the
    // fourth.
    EXPECT_EQ(stored("OPENLEVELS"), 4);
    EXPECT_EQ(stored("sessions1"), 8);
    EXPECT_EQ(journalCount("mode_1_session_7"), 1);
}

}  // namespace
}  // namespace cf
