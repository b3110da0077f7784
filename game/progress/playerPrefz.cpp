/*
 * Keeps the player's progress as numbers in `PlayerPrefs`: levels, mode, unlocks, cash, sessions
 * and high scores. Getters and setters go straight to the store and hold no copy of their own. An
 * absent key reads as 0, which is why a first launch needs `onceInADevice` to open level 1, gun 0
 * and item 0. Cash and session changes made relative to the stored value go through the saturating
 * helpers.
 */
#include "game/progress/playerPrefz.h"

#include <limits>

#include "engine/platform/PlayerPrefs.h"

namespace cf {

namespace {
// Readers test for non-zero, so any value other than 0 also counts as unlocked.
constexpr int kUnlocked = 10;
constexpr int kLocked = 0;
const std::string kHighScoreF = "high_scoref";

int readInt(const std::string& key) { return PlayerPrefs::getInt(key, 0); }
void writeInt(const std::string& key, int value) { PlayerPrefs::setInt(key, value); }

// Balances and counters saturate instead of wrapping: a 32-bit sum that overflowed would turn a
// rich player's balance negative (or a huge one positive) and a store edited by hand could
// trigger it.
int saturated(long long value) {
    // At the top limit, 2147483647 + 50 stays 2147483647.
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
// `a` is widened before the addition, so the sum cannot overflow before it is clamped.
int saturatingAdd(int a, int b) { return saturated(static_cast<long long>(a) + b); }
int saturatingSub(int a, int b) { return saturated(static_cast<long long>(a) - b); }
}  // namespace

void playerPrefz::onceInADevice() {
    // The marker's presence is tested, not its value. Once it is there nothing below runs, so
    // later calls keep the player's progress.
    if (PlayerPrefs::hasKey(Once)) return;
    writeInt(Once, 100);
    setOpenLevels(1);
    setCurrentLevel(1, 1);
    unlockThisGun(0);
    unlockThisITEM(0);
}

int playerPrefz::getOpenLevels() { return readInt(OpenLevels); }
void playerPrefz::setOpenLevels(int num) { writeInt(OpenLevels, num); }
int playerPrefz::getMode() { return readInt(Mode); }
void playerPrefz::setMode(int num) { writeInt(Mode, num); }
int playerPrefz::getCurrentLevel() { return readInt(CurrentLevel); }
void playerPrefz::setCurrentLevel(int num) { writeInt(CurrentLevel, num); }
int playerPrefz::getCurrentLevel(int mode) { return readInt(numbered(CurrentLevel, mode)); }
void playerPrefz::setCurrentLevel(int mode, int num) { writeInt(numbered(CurrentLevel, mode), num); }

// The number is part of the key, so each gun has its own entry; `GUNS` without a number holds the
// current gun.
bool playerPrefz::gunIsUnlocked(int i) { return readInt(numbered(GUNS, i)) != 0; }
void playerPrefz::unlockThisGun(int i) { writeInt(numbered(GUNS, i), kUnlocked); }
void playerPrefz::lockThisGun(int i) { writeInt(numbered(GUNS, i), kLocked); }
int playerPrefz::getCurrentGun() { return readInt(GUNS); }
void playerPrefz::setCurrentGun(int x) { writeInt(GUNS, x); }

bool playerPrefz::ITEMIsUnlocked(int i) { return readInt(numbered(ITEMS, i)) != 0; }
void playerPrefz::unlockThisITEM(int i) { writeInt(numbered(ITEMS, i), kUnlocked); }
void playerPrefz::lockThisITEM(int i) { writeInt(numbered(ITEMS, i), kLocked); }
int playerPrefz::getCurrentITEM() { return readInt(ITEMS); }
void playerPrefz::setCurrentITEM(int x) { writeInt(ITEMS, x); }

int playerPrefz::getCash() { return readInt(CASH); }
void playerPrefz::setCash(int cashi) { writeInt(CASH, cashi); }
void playerPrefz::addCash(int cashi) { writeInt(CASH, saturatingAdd(readInt(CASH), cashi)); }

bool playerPrefz::deductCash(int ded) {
    // The check comes before the write, so a refusal leaves the balance as it was: with 100 in
    // hand, asking 150 returns false, and asking 100 leaves 0.
    if (readInt(CASH) < ded) return false;
    writeInt(CASH, saturatingSub(readInt(CASH), ded));
    return true;
}

int playerPrefz::getCurrentSword() { return readInt(currentSword); }
void playerPrefz::setCurrentSword(int x) { writeInt(currentSword, x); }

int playerPrefz::getSession(int x) { return readInt(numbered(Sessions, x)); }
void playerPrefz::setSession(int x, int value) { writeInt(numbered(Sessions, x), value); }
// A counter not stored yet reads 0, so the first call stores 1.
void playerPrefz::addSession(int x) { writeInt(numbered(Sessions, x), saturatingAdd(getSession(x), 1)); }

int playerPrefz::getHIGHSCORE(int mode) { return readInt(numbered(high_score, mode)); }
void playerPrefz::setHIGHSCORE(int mode, int value) { writeInt(numbered(high_score, mode), value); }
float playerPrefz::getHIGHSCOREf(int mode) { return PlayerPrefs::getFloat(numbered(kHighScoreF, mode), 0.f); }
void playerPrefz::setHIGHSCOREf(int mode, float value) { PlayerPrefs::setFloat(numbered(kHighScoreF, mode), value); }

}  // namespace cf
