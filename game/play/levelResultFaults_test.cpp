// A level's result (the next level opened, the reward, the session count) is one unit in the
// store: killed or refused by the disk at any point while it is written, the file holds all of
// it or none of it, and the game itself always goes on with all of it.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "engine/platform/testing/FaultyFiles.h"
#include "game/play/playTesting.h"

namespace cf {
namespace {

using playtest::LevelTest;
using testing::FaultyFiles;
using Fault = FaultyFiles::Fault;
using Result = std::array<std::string, 3>;  // OPENLEVELS, CASH, sessions1 as the file holds them

constexpr int walkLimit = 400;

Result inFile(const std::filesystem::path& file, std::string& verdict) {
    Result result{"-", "-", "-"};
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        verdict = "cannot open";
        sqlite3_close_v2(db);
        return result;
    }
    const auto first = [db](const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::string out = "-";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
        return out;
    };
    verdict = first("PRAGMA quick_check");
    result = {first("SELECT value FROM prefs WHERE key = 'OPENLEVELS'"), first("SELECT value FROM prefs WHERE key = 'CASH'"),
              first("SELECT value FROM prefs WHERE key = 'sessions1'")};
    sqlite3_close_v2(db);
    return result;
}

const Result before{"3", "100", "2"};
const Result after{"4", "600", "3"};  // level 3 pays 500

TEST_F(LevelTest, ALevelsResultIsWholeOrAbsentAtEveryCrashAndErrorPointOfItsSave) {
    FaultyFiles& disk = FaultyFiles::install();
    for (const Fault fault : {Fault::Crash, Fault::Fail, Fault::DiskFull}) {
        const char* const name = fault == Fault::Crash ? "crash" : fault == Fault::Fail ? "I/O error" : "disk full";
        int walked = 0, kept = 0;
        for (int at = 1; at <= walkLimit; ++at) {
            SCOPED_TRACE(std::string(name) + " at point " + std::to_string(at));
            const testing::TempDir dir;
            PlayerPrefs::open(dir.path());
            playerProgress::setOpenLevels(3);
            playerProgress::setCash(100);
            playerProgress::setSession(1, 2);
            startLevel(3);
            {
                const Log::Capture quiet;
                disk.arm(fault, at);
                gc().LevelPassed();
            }
            // Whatever the disk did, the game goes on with the whole result.
            EXPECT_EQ(playerProgress::getOpenLevels(), 4);
            EXPECT_EQ(playerProgress::getCash(), 600);
            EXPECT_EQ(playerProgress::getSession(1), 3);
            const bool fired = disk.fired();
            if (fault != Fault::Crash) {
                disk.disarm();
                PlayerPrefs::save();  // the disk works again: what waited is written
                EXPECT_FALSE(PlayerPrefs::hasUnsaved());
            }
            {
                const Log::Capture quiet;
                PlayerPrefs::close();
            }
            disk.disarm();
            if (!fired) break;
            ++walked;
            std::string verdict;
            const Result stored = inFile(dir.path() / "prefs.sqlite3", verdict);
            EXPECT_EQ(verdict, "ok");
            if (fault == Fault::Crash) {
                EXPECT_TRUE(stored == before || stored == after) << stored[0] << " " << stored[1] << " " << stored[2];
                kept += stored == after;
            } else {
                EXPECT_EQ(stored, after);
            }
        }
        EXPECT_GT(walked, 2) << name;
        EXPECT_LT(walked, walkLimit) << name;
        std::printf("level end, %s points walked: %d (result kept at %d)\n", name, walked, kept);
    }
}

// While the disk is full the pass panel still shows and the next level is the one chosen; the
// store reports that it holds unsaved progress, which is what the on-screen notice shows.
TEST_F(LevelTest, AFullDiskAtTheLevelsEndKeepsTheGameGoingWithItsResult) {
    FaultyFiles& disk = FaultyFiles::install();
    const testing::TempDir dir;
    PlayerPrefs::open(dir.path());
    playerProgress::setOpenLevels(2);
    startLevel(2);
    const Log::Capture log;
    disk.arm(Fault::DiskFull, 1);
    gc().LevelPassed();
    EXPECT_EQ(activePanel(), 1);
    EXPECT_TRUE(PlayerPrefs::hasUnsaved());
    const auto lines = log.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("E prefs: cannot save"); }))
        << ::testing::PrintToString(lines);
    EXPECT_EQ(playerProgress::getOpenLevels(), 3);
    playerProgress::setCurrentLevel(1, 3);
    EXPECT_EQ(playerProgress::getCurrentLevel(1), 3) << "the level chosen is the level loaded";
    disk.disarm();
    PlayerPrefs::save();
    EXPECT_FALSE(PlayerPrefs::hasUnsaved());
    PlayerPrefs::close();
}

}  // namespace
}  // namespace cf
