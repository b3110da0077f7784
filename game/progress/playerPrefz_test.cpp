/*
 * Pins down how game progress is stored by running playerPrefz operations against a PlayerPrefs
 * store in a temporary directory. Several tests write through one of the two and read through the
 * other, so the key text and the number kept under it are fixed along with the round trip. The
 * open store is global state shared by both sides; the fixture opens it before a test body and
 * closes it afterwards. The last test only builds key text and needs no store.
 */
#include "game/progress/playerPrefz.h"

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/testing/TempDir.h"

namespace cf {
namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();

// GoogleTest builds a new fixture object for each test, so tests do not see each other's
// directory. TearDown runs before dir_ is destroyed, which means the store is closed first.
class PlayerPrefzTest : public ::testing::Test {
protected:
    void SetUp() override { PlayerPrefs::open(dir_.path()); }
    void TearDown() override { PlayerPrefs::close(); }
    testing::TempDir dir_;
};

TEST_F(PlayerPrefzTest, FirstRunSeedsOnceAndNeverAgain) {
    playerPrefz::onceInADevice();
    // The fallback of -1 is a number the seeding does not write, so a missing key fails here
    // instead of passing for a stored value.
    EXPECT_EQ(PlayerPrefs::getInt("initOnce", -1), 100);
    EXPECT_EQ(PlayerPrefs::getInt("OPENLEVELS", -1), 1);
    EXPECT_EQ(PlayerPrefs::getInt("CURRENTLEVEL1", -1), 1);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS0", -1), 10);
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS0", -1), 10);
    // Cash is not seeded, and level 1 goes to CURRENTLEVEL1, not to the unnumbered CURRENTLEVEL.
    EXPECT_FALSE(PlayerPrefs::hasKey("CASH"));
    EXPECT_FALSE(PlayerPrefs::hasKey("CURRENTLEVEL"));
    EXPECT_EQ(playerPrefz::getCash(), 0);

    // Both changes differ from the seeded values, so a second seeding would show up as OPENLEVELS
    // back at 1 or GUNS0 back at 10.
    playerPrefz::setOpenLevels(7);
    playerPrefz::lockThisGun(0);
    playerPrefz::onceInADevice();
    EXPECT_EQ(playerPrefz::getOpenLevels(), 7);
    EXPECT_FALSE(playerPrefz::gunIsUnlocked(0));
}

TEST_F(PlayerPrefzTest, OnlyThePresenceOfTheFirstRunMarkerCounts) {
    // A stored 0 looks the same as an absent key read with a fallback of 0, so this fails if the
    // check looks at the value instead of asking whether the key exists.
    PlayerPrefs::setInt("initOnce", 0);
    playerPrefz::onceInADevice();
    EXPECT_FALSE(PlayerPrefs::hasKey("OPENLEVELS"));
    EXPECT_EQ(PlayerPrefs::getInt("initOnce", -1), 0);
}

TEST_F(PlayerPrefzTest, AbsentKeysReadZero) {
    const std::vector<std::pair<const char*, std::function<int()>>> reads = {
        {"getOpenLevels", [] { return playerPrefz::getOpenLevels(); }},
        {"getMode", [] { return playerPrefz::getMode(); }},
        {"getCurrentLevel()", [] { return playerPrefz::getCurrentLevel(); }},
        {"getCurrentLevel(1)", [] { return playerPrefz::getCurrentLevel(1); }},
        {"getCurrentGun", [] { return playerPrefz::getCurrentGun(); }},
        {"getCurrentITEM", [] { return playerPrefz::getCurrentITEM(); }},
        {"getCash", [] { return playerPrefz::getCash(); }},
        {"getCurrentSword", [] { return playerPrefz::getCurrentSword(); }},
        {"getSession(1)", [] { return playerPrefz::getSession(1); }},
        {"getHIGHSCORE(1)", [] { return playerPrefz::getHIGHSCORE(1); }},
        {"gunIsUnlocked(3)", [] { return static_cast<int>(playerPrefz::gunIsUnlocked(3)); }},
        {"ITEMIsUnlocked(3)", [] { return static_cast<int>(playerPrefz::ITEMIsUnlocked(3)); }},
    };
    for (const auto& [name, read] : reads) EXPECT_EQ(read(), 0) << name;
    // The float read stays out of the table because std::function<int()> would convert it to int
    // and hide a fraction such as 0.5.
    EXPECT_EQ(playerPrefz::getHIGHSCOREf(2), 0.f);
}

// Each operation against the key it must use, read back both through the store and through
// the matching get operation. Mixing up two keys shows up as a wrong raw value.
TEST_F(PlayerPrefzTest, EveryOperationUsesItsOwnKey) {
    struct Case {
        const char* key;
        std::function<void(int)> set;
        std::function<int()> get;
    };
    // The level operations are overloaded, so their bare names would not convert to std::function;
    // the lambdas pick the overload and, for numbered keys, fix the number.
    const std::vector<Case> cases = {
        {"OPENLEVELS", playerPrefz::setOpenLevels, playerPrefz::getOpenLevels},
        {"MODE", playerPrefz::setMode, playerPrefz::getMode},
        {"CURRENTLEVEL", [](int v) { playerPrefz::setCurrentLevel(v); }, [] { return playerPrefz::getCurrentLevel(); }},
        {"CURRENTLEVEL1", [](int v) { playerPrefz::setCurrentLevel(1, v); }, [] { return playerPrefz::getCurrentLevel(1); }},
        {"CURRENTLEVEL3", [](int v) { playerPrefz::setCurrentLevel(3, v); }, [] { return playerPrefz::getCurrentLevel(3); }},
        {"GUNS", playerPrefz::setCurrentGun, playerPrefz::getCurrentGun},
        {"ITEMS", playerPrefz::setCurrentITEM, playerPrefz::getCurrentITEM},
        {"CASH", playerPrefz::setCash, playerPrefz::getCash},
        {"currentSword", playerPrefz::setCurrentSword, playerPrefz::getCurrentSword},
        {"sessions1", [](int v) { playerPrefz::setSession(1, v); }, [] { return playerPrefz::getSession(1); }},
        {"high_score2", [](int v) { playerPrefz::setHIGHSCORE(2, v); }, [] { return playerPrefz::getHIGHSCORE(2); }},
        {"high_score-4", [](int v) { playerPrefz::setHIGHSCORE(-4, v); }, [] { return playerPrefz::getHIGHSCORE(-4); }},
    };
    // Entries get consecutive numbers, from 11 for OPENLEVELS to 22 for high_score-4, so two
    // entries sharing a key cannot both read back correctly in the second loop.
    int value = 11;
    for (const Case& c : cases) {
        c.set(value);
        EXPECT_EQ(PlayerPrefs::getInt(c.key, -1), value) << c.key;
        EXPECT_EQ(c.get(), value) << c.key;
        ++value;
    }
    // Values set later did not overwrite earlier ones.
    value = 11;
    for (const Case& c : cases) EXPECT_EQ(c.get(), value++) << c.key;

    playerPrefz::setHIGHSCOREf(2, 812.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::getFloat("high_scoref2", -1.f), 812.5f);
    EXPECT_FLOAT_EQ(playerPrefz::getHIGHSCOREf(2), 812.5f);
    // high_score2 is the eleventh entry and received 11 + 10 = 21; adding or moving entries above
    // it changes this number.
    EXPECT_EQ(playerPrefz::getHIGHSCORE(2), 21) << "the float best score has a key of its own";
}

TEST_F(PlayerPrefzTest, UnlockFlagsStoreTenOrZeroAndAnyNonZeroCounts) {
    EXPECT_FALSE(playerPrefz::gunIsUnlocked(3));
    playerPrefz::unlockThisGun(3);
    EXPECT_EQ(PlayerPrefs::getInt("GUNS3", -1), 10);
    EXPECT_TRUE(playerPrefz::gunIsUnlocked(3));
    EXPECT_EQ(playerPrefz::getCurrentGun(), 0) << "the selected gun lives under GUNS itself";
    playerPrefz::lockThisGun(3);
    // Locking writes a 0 and does not delete the key; the fallback of -1 tells the two apart.
    EXPECT_EQ(PlayerPrefs::getInt("GUNS3", -1), 0);
    EXPECT_FALSE(playerPrefz::gunIsUnlocked(3));

    playerPrefz::unlockThisITEM(-1);
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS-1", -1), 10);
    playerPrefz::lockThisITEM(-1);
    EXPECT_EQ(PlayerPrefs::getInt("ITEMS-1", -1), 0);

    // Older data may hold other non-zero values.
    PlayerPrefs::setInt("ITEMS2", 1);
    PlayerPrefs::setInt("GUNS5", -3);
    EXPECT_TRUE(playerPrefz::ITEMIsUnlocked(2));
    EXPECT_TRUE(playerPrefz::gunIsUnlocked(5));
    playerPrefz::setCurrentITEM(2);
    EXPECT_TRUE(playerPrefz::ITEMIsUnlocked(2)) << "selecting an item does not touch its flag";
}

TEST_F(PlayerPrefzTest, DeductCashOnlyWhenCovered) {
    struct Case { int balance, price; bool paid; int left; };
    // A price is paid when the balance is at least as large, and negative numbers follow the same
    // rule. {-5, 1} is refused and stays at -5, a price of -100 adds 100, and {0, kMin} would give
    // 2147483648, one past kMax, so kMax is stored.
    const Case cases[] = {
        {499, 500, false, 499}, {500, 500, true, 0},     {1200, 1, true, 1199}, {0, 0, true, 0},
        {0, -100, true, 100},   {kMax, -1, true, kMax},  {-5, 1, false, -5},    {kMin, kMin, true, 0},
        {0, kMin, true, kMax},  {kMax, kMax, true, 0},
    };
    for (const Case& c : cases) {
        playerPrefz::setCash(c.balance);
        EXPECT_EQ(playerPrefz::deductCash(c.price), c.paid) << c.balance << " - " << c.price;
        EXPECT_EQ(playerPrefz::getCash(), c.left) << c.balance << " - " << c.price;
    }
}

TEST_F(PlayerPrefzTest, CountersAddToTheStoredValueAndSaturate) {
    struct Case { int balance, add, result; };
    // {kMin + 5, -6} would land one below kMin and stops there, while {kMax, kMin} is 2147483647 -
    // 2147483648 = -1 and needs no limit. Negative cash is a legal balance here.
    const Case cases[] = {
        {0, 600, 600}, {600, -250, 350}, {kMax - 10, 600, kMax}, {kMin + 5, -6, kMin}, {kMax, kMin, -1},
    };
    for (const Case& c : cases) {
        playerPrefz::setCash(c.balance);
        playerPrefz::addCash(c.add);
        EXPECT_EQ(playerPrefz::getCash(), c.result) << c.balance << " + " << c.add;
    }
    PlayerPrefs::deleteKey("CASH");
    playerPrefz::addCash(5);
    EXPECT_EQ(playerPrefz::getCash(), 5);

    playerPrefz::addSession(1);
    playerPrefz::addSession(1);
    EXPECT_EQ(PlayerPrefs::getInt("sessions1", -1), 2);
    // One more session at kMax must leave the counter where it is, since wrapping would make it
    // negative.
    playerPrefz::setSession(2, kMax);
    playerPrefz::addSession(2);
    EXPECT_EQ(playerPrefz::getSession(2), kMax);
    EXPECT_EQ(playerPrefz::getSession(1), 2);
}

TEST_F(PlayerPrefzTest, ValuesSurviveReopeningTheStore) {
    playerPrefz::onceInADevice();
    playerPrefz::addCash(600);
    playerPrefz::setHIGHSCOREf(3, 41.25f);
    // There is no close before this second open, so the values have to survive reopening the same
    // directory over an open store.
    PlayerPrefs::open(dir_.path());
    EXPECT_EQ(playerPrefz::getCash(), 600);
    EXPECT_EQ(playerPrefz::getOpenLevels(), 1);
    EXPECT_FLOAT_EQ(playerPrefz::getHIGHSCOREf(3), 41.25f);
}

TEST(PlayerPrefzKeys, NumberedKeysHaveNoSeparatorAndKeepTheSign) {
    EXPECT_EQ(playerPrefz::numbered("GUNS", 0), "GUNS0");
    EXPECT_EQ(playerPrefz::numbered("CURRENTLEVEL", 12), "CURRENTLEVEL12");
    EXPECT_EQ(playerPrefz::numbered("ITEMS", -7), "ITEMS-7");
    EXPECT_EQ(playerPrefz::numbered("sessions", kMin), "sessions-2147483648");
}

}  // namespace
}  // namespace cf
