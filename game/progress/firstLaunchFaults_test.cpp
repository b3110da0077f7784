// A first launch killed, or refused by the disk, at every point where it writes: the next launch
// always finds a sound store with level 1 open, and the first-run set-up either complete or not
// begun (so that launch does it).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/FaultyFiles.h"
#include "engine/platform/testing/TempDir.h"
#include "game/progress/playerProgress.h"

namespace cf {
namespace {

using testing::FaultyFiles;
using Fault = FaultyFiles::Fault;

constexpr int walkLimit = 400;

// Opened for writing, as the game opens it: a hot journal left by the crash is rolled back first.
std::string quickCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string verdict = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            verdict = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close_v2(db);
    return verdict;
}

// What a first launch writes: the store is made, then the first-run set-up.
void firstLaunch(const std::filesystem::path& dir) {
    PlayerPrefs::open(dir);
    playerProgress::onceInADevice();
    PlayerPrefs::close();
}

bool setUpComplete() {
    return PlayerPrefs::getInt("initOnce", -1) == 100 && PlayerPrefs::getInt("OPENLEVELS", -1) == 1 &&
           PlayerPrefs::getInt("CURRENTLEVEL1", -1) == 1 && PlayerPrefs::getInt("GUNS0", -1) == 10 &&
           PlayerPrefs::getInt("ITEMS0", -1) == 10;
}

TEST(FirstLaunchFaults, EveryCrashAndErrorPointLeavesLevelOneOpenAndTheSetUpWholeOrAbsent) {
    FaultyFiles& disk = FaultyFiles::install();
    for (const Fault fault : {Fault::Crash, Fault::Fail, Fault::DiskFull}) {
        const char* const name = fault == Fault::Crash ? "crash" : fault == Fault::Fail ? "I/O error" : "disk full";
        int walked = 0;
        for (int at = 1; at <= walkLimit; ++at) {
            SCOPED_TRACE(std::string(name) + " at point " + std::to_string(at));
            const testing::TempDir dir;
            {
                const Log::Capture quiet;
                disk.arm(fault, at);
                firstLaunch(dir.path());
            }
            const bool fired = disk.fired();
            disk.disarm();
            if (!fired) break;
            ++walked;
            const auto file = dir.path() / "prefs.sqlite3";
            if (std::filesystem::exists(file)) {
                EXPECT_EQ(quickCheck(file), "ok");
            }

            // The next launch.
            const Log::Capture log;
            PlayerPrefs::open(dir.path());
            EXPECT_GE(playerProgress::getOpenLevels(), 1);
            if (PlayerPrefs::hasKey("initOnce")) {
                EXPECT_TRUE(setUpComplete()) << "the marker is there without all of its set-up";
            }
            playerProgress::onceInADevice();
            EXPECT_TRUE(setUpComplete());
            EXPECT_FALSE(PlayerPrefs::hasUnsaved());
            PlayerPrefs::close();
            EXPECT_EQ(quickCheck(file), "ok");
        }
        EXPECT_GT(walked, 3) << name;
        EXPECT_LT(walked, walkLimit) << name;
        std::printf("first launch, %s points walked: %d\n", name, walked);
    }
}

}  // namespace
}  // namespace cf
