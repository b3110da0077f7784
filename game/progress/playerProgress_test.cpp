/*
 * Checks playerProgress against a PlayerPrefs store in a temporary directory, from the keys and
 * numbers it writes to how it reads rows it would not have written itself. Setters are verified
 * through raw PlayerPrefs reads, and getters through values planted with PlayerPrefs or straight
 * SQL. The level and cash getters go through checkedInt, which limits what is read without
 * changing the row, so the stored number and the returned one can differ and are checked
 * separately. The store is global, and the fixture opens and closes it around each test body.
 */
#include "game/progress/playerProgress.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"

namespace cf {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// Each test gets a new fixture object and with it a new directory. The store is closed in
// TearDown, before the destructor of dir_ runs.
class PlayerPrefzTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::open(dir_.path()); }
    void TearDown() override { PlayerPrefs::close(); }
    testing::TempDir dir_;
};

TEST_F(PlayerPrefzTest, FirstRunSeedsOnceAndNeverAgain) {
    playerProgress::onceInADevice();
    EXPECT_EQ(PlayerPrefs::getInt("initOnce", -1), 100);
    EXPECT_EQ(PlayerPrefs::getInt("OPENLEVELS", -1), 1);
    EXPECT_EQ(PlayerPrefs::getInt("CURRENTLEVEL1", -1), 1);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS0", -1), 10);
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS0", -1), 10);
    // onceInADevice leaves cash alone, and getCash turns the missing row into 0.
    // setCurrentLevel(1, 1) writes the numbered key only, so CURRENTLEVEL stays absent too.
    EXPECT_FALSE(PlayerPrefs::hasKey("CASH"));
    EXPECT_FALSE(PlayerPrefs::hasKey("CURRENTLEVEL"));
    EXPECT_EQ(playerProgress::getCash(), 0);

    // Seven open levels would drop back to 1 if the second call seeded again; the marker written
    // by the first call makes it return at once.
    playerProgress::setOpenLevels(7);
    playerProgress::lockThisGun(3);
    playerProgress::onceInADevice();
    EXPECT_EQ(playerProgress::getOpenLevels(), 7);
    EXPECT_FALSE(playerProgress::gunIsUnlocked(3));
    // Locking gun 0 does write the 0, but gunIsUnlocked answers true for index 0 before it looks
    // at the store. That is why gun 3 serves for the locked check above.
    playerProgress::lockThisGun(0);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS0", -1), 0);
    EXPECT_TRUE(playerProgress::gunIsUnlocked(0)) << "the first vehicle stays the player's";
}

TEST_F(PlayerPrefzTest, OnlyThePresenceOfTheFirstRunMarkerCounts) {
    // onceInADevice asks hasKey, not the value, so even a marker of 0 stops the seeding and is
    // itself left unchanged.
    PlayerPrefs::setInt("initOnce", 0);
    playerProgress::onceInADevice();
    EXPECT_FALSE(PlayerPrefs::hasKey("OPENLEVELS"));
    EXPECT_EQ(PlayerPrefs::getInt("initOnce", -1), 0);
}

TEST_F(PlayerPrefzTest, AbsentKeysReadZeroButLevelOneIsAlwaysOpen) {
    // These three stand apart from the table because they do not read 0: checkedInt returns 1 for
    // a missing open count, and index 0 counts as unlocked without a stored flag.
    EXPECT_EQ(playerProgress::getOpenLevels(), 1) << "a store without the open count still opens level 1";
    EXPECT_TRUE(playerProgress::gunIsUnlocked(0)) << "the first vehicle is always owned";
    EXPECT_TRUE(playerProgress::ITEMIsUnlocked(0)) << "the first extinguisher is always owned";
    const std::vector<std::pair<const char*, std::function<int()>>> reads = {
        {"getMode", [] { return playerProgress::getMode(); }},
        {"getCurrentLevel()", [] { return playerProgress::getCurrentLevel(); }},
        {"getCurrentLevel(1)", [] { return playerProgress::getCurrentLevel(1); }},
        {"getCurrentGun", [] { return playerProgress::getCurrentGun(); }},
        {"getCurrentITEM", [] { return playerProgress::getCurrentITEM(); }},
        {"getCash", [] { return playerProgress::getCash(); }},
        {"getCurrentSword", [] { return playerProgress::getCurrentSword(); }},
        {"getSession(1)", [] { return playerProgress::getSession(1); }},
        {"getHIGHSCORE(1)", [] { return playerProgress::getHIGHSCORE(1); }},
        {"gunIsUnlocked(3)", [] { return static_cast<int>(playerProgress::gunIsUnlocked(3)); }},
        {"ITEMIsUnlocked(3)", [] { return static_cast<int>(playerProgress::ITEMIsUnlocked(3)); }},
    };
    for (const auto& [name, read] : reads) EXPECT_EQ(read(), 0) << name;
    // Kept out of the int table, where the conversion would cut a fraction off and let 0.5 pass as
    // 0.
    EXPECT_EQ(playerProgress::getHIGHSCOREf(2), 0.f);
}

// Each operation against the key it must use, read back both through the store and through
// the matching get operation. Mixing up two keys shows up as a wrong raw value.
TEST_F(PlayerPrefzTest, EveryOperationUsesItsOwnKey) {
    struct Case {
        const char* key;
        std::function<void(int)> set;
        std::function<int()> get;
        int value;  // distinct, and within what each key may hold (levels 1 to 10)
    };
    // setOpenLevels and setCurrentLevel store the number as given, and the limits apply on
    // reading. A 12 under CURRENTLEVEL1 would be stored as 12 but read back as 10, so that entry
    // uses 5; the unnumbered CURRENTLEVEL is read without limits and can hold 12.
    const std::vector<Case> cases = {
        {"OPENLEVELS", playerProgress::setOpenLevels, playerProgress::getOpenLevels, 7},
        {"MODE", playerProgress::setMode, playerProgress::getMode, 11},
        {"CURRENTLEVEL", [](int v) { playerProgress::setCurrentLevel(v); }, [] { return playerProgress::getCurrentLevel(); }, 12},
        {"CURRENTLEVEL1", [](int v) { playerProgress::setCurrentLevel(1, v); }, [] { return playerProgress::getCurrentLevel(1); }, 5},
        {"CURRENTLEVEL3", [](int v) { playerProgress::setCurrentLevel(3, v); }, [] { return playerProgress::getCurrentLevel(3); }, 6},
        {"GUNS", playerProgress::setCurrentGun, playerProgress::getCurrentGun, 13},
        {"ITEMS", playerProgress::setCurrentITEM, playerProgress::getCurrentITEM, 14},
        {"CASH", playerProgress::setCash, playerProgress::getCash, 15},
        {"currentSword", playerProgress::setCurrentSword, playerProgress::getCurrentSword, 16},
        {"sessions1", [](int v) { playerProgress::setSession(1, v); }, [] { return playerProgress::getSession(1); }, 17},
        {"high_score2", [](int v) { playerProgress::setHIGHSCORE(2, v); }, [] { return playerProgress::getHIGHSCORE(2); }, 21},
        {"high_score-4", [](int v) { playerProgress::setHIGHSCORE(-4, v); }, [] { return playerProgress::getHIGHSCORE(-4); }, 19},
    };
    for (const Case& c : cases) {
        c.set(c.value);
        EXPECT_EQ(PlayerPrefs::getInt(c.key, -1), c.value) << c.key;
        EXPECT_EQ(c.get(), c.value) << c.key;
    }
    // Values set later did not overwrite earlier ones.
    for (const Case& c : cases) EXPECT_EQ(c.get(), c.value) << c.key;

    playerProgress::setHIGHSCOREf(2, 812.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::getFloat("high_scoref2", -1.f), 812.5f);
    EXPECT_FLOAT_EQ(playerProgress::getHIGHSCOREf(2), 812.5f);
    // 21 is the value of the high_score2 entry above; it would be lost if high_scoref2 and
    // high_score2 were one key.
    EXPECT_EQ(playerProgress::getHIGHSCORE(2), 21) << "the float best score has a key of its own";
}

TEST_F(PlayerPrefzTest, UnlockFlagsStoreTenOrZeroAndAnyNonZeroCounts) {
    EXPECT_FALSE(playerProgress::gunIsUnlocked(3));
    playerProgress::unlockThisGun(3);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS3", -1), 10);
    EXPECT_TRUE(playerProgress::gunIsUnlocked(3));
    EXPECT_EQ(playerProgress::getCurrentGun(), 0) << "the selected gun lives under GUNS itself";
    playerProgress::lockThisGun(3);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS3", -1), 0);
    EXPECT_FALSE(playerProgress::gunIsUnlocked(3));

    playerProgress::unlockThisITEM(-1);
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS-1", -1), 10);
    playerProgress::lockThisITEM(-1);
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS-1", -1), 0);

    // Older data may hold other non-zero values.
    PlayerPrefs::setInt("ITEMS2", 1);
    // The flag test is != 0, so a negative number counts as unlocked just as 10 does.
    PlayerPrefs::setInt("GUNS5", -3);
    EXPECT_TRUE(playerProgress::ITEMIsUnlocked(2));
    EXPECT_TRUE(playerProgress::gunIsUnlocked(5));
    playerProgress::setCurrentITEM(2);
    EXPECT_TRUE(playerProgress::ITEMIsUnlocked(2)) << "selecting an item does not touch its flag";
}

TEST_F(PlayerPrefzTest, DeductCashOnlyWhenCovered) {
    // {-5, 1} stores 0 in setCash, so the price of 1 is refused and 0 is left. {kMin, kMin} also
    // starts from 0; taking away -2147483648 gives 2147483648, which is cut to kMax. deductCash
    // negates the price as a long long because 2147483648 does not fit in an int.
    struct Case { int balance, price; bool paid; int left; };
    // Cash stays within 0 ... 2^31-1: a negative balance stores as 0, a sum past the top stops there.
    const Case cases[] = {
        {499, 500, false, 499}, {500, 500, true, 0},     {1200, 1, true, 1199}, {0, 0, true, 0},
        {0, -100, true, 100},   {kMax, -1, true, kMax},  {-5, 1, false, 0},     {kMin, kMin, true, kMax},
        {0, kMin, true, kMax},  {kMax, kMax, true, 0},
    };
    for (const Case& c : cases) {
        playerProgress::setCash(c.balance);
        EXPECT_EQ(playerProgress::deductCash(c.price), c.paid) << c.balance << " - " << c.price;
        EXPECT_EQ(playerProgress::getCash(), c.left) << c.balance << " - " << c.price;
    }
}

TEST_F(PlayerPrefzTest, CountersAddToTheStoredValueAndSaturate) {
    struct Case { int balance, add, result; };
    // The balance is limited once in setCash and the sum again in addCash. {kMin + 5, -6} starts
    // from 0 and would reach -6, {kMax, kMin} would reach -1 and {100, -250} would reach -150, so
    // all three end at 0.
    const Case cases[] = {
        {0, 600, 600}, {600, -250, 350}, {kMax - 10, 600, kMax}, {kMin + 5, -6, 0}, {kMax, kMin, 0}, {100, -250, 0},
    };
    for (const Case& c : cases) {
        playerProgress::setCash(c.balance);
        playerProgress::addCash(c.add);
        EXPECT_EQ(playerProgress::getCash(), c.result) << c.balance << " + " << c.add;
    }
    // With the row gone, getCash supplies 0 and the sum starts from there.
    PlayerPrefs::deleteKey("CASH");
    playerProgress::addCash(5);
    EXPECT_EQ(playerProgress::getCash(), 5);

    playerProgress::addSession(1);
    playerProgress::addSession(1);
    EXPECT_EQ(PlayerPrefs::getInt("sessions1", -1), 2);
    // Sessions use saturatingAdd, which sums in 64 bits: 2147483647 + 1 is cut back to kMax
    // instead of wrapping to a negative count.
    playerProgress::setSession(2, kMax);
    playerProgress::addSession(2);
    EXPECT_EQ(playerProgress::getSession(2), kMax);
    EXPECT_EQ(playerProgress::getSession(1), 2);
}

TEST_F(PlayerPrefzTest, ValuesSurviveReopeningTheStore) {
    playerProgress::onceInADevice();
    playerProgress::addCash(600);
    playerProgress::setHIGHSCOREf(3, 41.25f);
    // Opening again without a close in between must keep what was written, the float included.
    PlayerPrefs::open(dir_.path());
    EXPECT_EQ(playerProgress::getCash(), 600);
    EXPECT_EQ(playerProgress::getOpenLevels(), 1);
    EXPECT_FLOAT_EQ(playerProgress::getHIGHSCOREf(3), 41.25f);
}

// Rows as a tool or an older build may have left them. Each reads as the nearest sound value,
// says so on the error log, and stays in the file as it was until the game writes the key.
TEST_F(PlayerPrefzTest, WrongStoredValuesReadAsTheNearestSoundValue) {
    // kind and value are pasted into the statements as they are, so text carries its own SQL
    // quotes. The kind matters as well as the value: '7' under 'int' reads as 7, while '3' under
    // 'string' is unreadable and gives 1.
    struct Case {
        const char* key;
        const char* kind;   // SQL text of the kind column
        const char* value;  // SQL text of the value column
        std::function<int()> read;
        int expected;
        bool logged;
    };
    const auto open = [] { return playerProgress::getOpenLevels(); };
    const auto current = [] { return playerProgress::getCurrentLevel(1); };
    const auto cash = [] { return playerProgress::getCash(); };
    const auto firstGun = [] { return static_cast<int>(playerProgress::gunIsUnlocked(0)); };
    const auto firstItem = [] { return static_cast<int>(playerProgress::ITEMIsUnlocked(0)); };
    // The limits are 1 ... levelCount() + 1 for OPENLEVELS and 1 ... levelCount() for
    // CURRENTLEVEL1, so the expected 11 and 10 hold for a totalLevels of 10. 500 is cut to those
    // ends with an error line, while 11 open levels pass silently. Values that are not whole
    // numbers, such as 2.5, skip the limits and read as 1 for levels or 0 for cash. 100 in
    // CURRENTLEVEL1 passes through allowedAlso before any limit applies.
    const Case cases[] = {
        {"OPENLEVELS", "'string'", "'3'", open, 1, true},
        {"OPENLEVELS", "'int'", "'many'", open, 1, true},
        {"OPENLEVELS", "'int'", "NULL", open, 1, true},
        {"OPENLEVELS", "'int'", "X'0304'", open, 1, true},
        {"OPENLEVELS", "'int'", "0", open, 1, true},
        {"OPENLEVELS", "'int'", "-4", open, 1, true},
        {"OPENLEVELS", "'int'", "500", open, 11, true},
        {"OPENLEVELS", "'int'", "1e300", open, 11, true},
        {"OPENLEVELS", "'int'", "11", open, 11, false},
        {"OPENLEVELS", "'float'", "3.0", open, 1, true},
        {"OPENLEVELS", "'int'", "2.5", open, 1, true},
        {"OPENLEVELS", "'int'", "'7'", open, 7, false},
        {"OPENLEVELS", "'int'", "4.0", open, 4, false},
        {"CURRENTLEVEL1", "'int'", "500", current, 10, true},
        {"CURRENTLEVEL1", "'int'", "0", current, 1, true},
        {"CURRENTLEVEL1", "'int'", "-2147483648", current, 1, true},
        {"CURRENTLEVEL1", "'string'", "'level 2'", current, 1, true},
        {"CURRENTLEVEL1", "'int'", "100", current, 100, false},
        {"CURRENTLEVEL1", "'int'", "9", current, 9, false},
        {"CASH", "'int'", "-5", cash, 0, true},
        {"CASH", "'int'", "99999999999", cash, kMax, true},
        {"CASH", "'int'", "'lots'", cash, 0, true},
        {"CASH", "'string'", "'600'", cash, 0, true},
        {"CASH", "'int'", "NULL", cash, 0, true},
        {"CASH", "'int'", "2147483647", cash, kMax, false},
        {"GUNS0", "'int'", "0", firstGun, 1, false},
        {"ITEMS0", "'string'", "'no'", firstItem, 1, false},
    };
    // The rows are written over a second connection while PlayerPrefs has its store open, so the
    // getters must see changes made outside PlayerPrefs.
    const std::filesystem::path file = dir_.path() / "prefs.sqlite3";
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &raw), SQLITE_OK);
    for (const Case& c : cases) {
        const std::string row = std::string(c.key) + " = " + c.kind + " " + c.value;
        SCOPED_TRACE(row);
        // The check constraint holds the kinds; a tool can still drop it, so the row goes in
        // past it, as a hand-made store could hold it.
        const std::string insert = std::string("PRAGMA ignore_check_constraints = 1; DELETE FROM prefs WHERE key = '") +
                                   c.key + "'; INSERT INTO prefs VALUES('" + c.key + "', " + c.kind + ", " + c.value + ")";
        // The DELETE clears the row an earlier case left under the same key. No transaction is
        // opened, so each statement commits by itself and the row is in place before the read.
        ASSERT_EQ(sqlite3_exec(raw, insert.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
        // Created after the insert and anew for each case, so the count covers this one read.
        const Log::Capture log;
        EXPECT_EQ(c.read(), c.expected);
        // reportOnce remembers its lines for the whole process. A new case with logged set needs a
        // message no earlier read has produced, or the count stays 0.
        EXPECT_EQ(log.errorCount(), c.logged ? 1 : 0) << ::testing::PrintToString(log.lines());
        // EXPECT_EQ does not end the test, so the count is checked again before front() is called
        // on what may be an empty list.
        if (c.logged && log.errorCount() > 0) {
            EXPECT_NE(log.lines().front().find(c.key), std::string::npos);
        }
        // Reading left the row alone.
        sqlite3_stmt* check = nullptr;
        // IS also matches NULL with NULL, where = would yield NULL and count no row for the NULL
        // cases.
        const std::string same = std::string("SELECT count(*) FROM prefs WHERE key = '") + c.key + "' AND kind IS " + c.kind +
                                 " AND value IS " + c.value;
        ASSERT_EQ(sqlite3_prepare_v2(raw, same.c_str(), -1, &check, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(check), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(check, 0), 1) << "the stored row changed";
        // sqlite3_close refuses with SQLITE_BUSY while a prepared statement is still open, so each
        // one is finalized within its own pass.
        sqlite3_finalize(check);
    }
    sqlite3_close(raw);
}

// The set-up of a first launch is one unit with its marker: a store that has the marker has
// everything the set-up writes.
TEST_F(PlayerPrefzTest, AMarkerWithoutItsSetUpStillOpensLevelOne) {
    // Only the marker is planted, so onceInADevice would return early and seed nothing. Level 1
    // comes from the missing value in getOpenLevels, and the first gun and item from the index 0
    // rule.
    PlayerPrefs::setInt("initOnce", 100);
    EXPECT_EQ(playerProgress::getOpenLevels(), 1);
    EXPECT_TRUE(playerProgress::gunIsUnlocked(0));
    EXPECT_TRUE(playerProgress::ITEMIsUnlocked(0));
}

// numbered works on text alone, so no fixture or open store is needed.
TEST(PlayerPrefzKeys, NumberedKeysHaveNoSeparatorAndKeepTheSign) {
    EXPECT_EQ(playerProgress::numbered("GUNS", 0), "GUNS0");
    EXPECT_EQ(playerProgress::numbered("CURRENTLEVEL", 12), "CURRENTLEVEL12");
    EXPECT_EQ(playerProgress::numbered("ITEMS", -7), "ITEMS-7");
    EXPECT_EQ(playerProgress::numbered("sessions", kMin), "sessions-2147483648");
}

}  // namespace
}  // namespace cf
