#include "game/progress/playerProgress.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <set>

#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/progress/gameGlobals.h"

namespace cf {

namespace {
constexpr int kUnlocked = 10;
constexpr int kLocked = 0;
constexpr int kOpeningLevel = 100;  // the opening drive, played outside the numbered levels
constexpr int kMaxInt = std::numeric_limits<int>::max();
const std::string kHighScoreF = "high_scoref";

int readInt(const std::string& key) { return PlayerPrefs::getInt(key, 0); }
void writeInt(const std::string& key, int value) { PlayerPrefs::setInt(key, value); }

// Balances and counters saturate instead of wrapping: a 32-bit sum that overflowed would turn a
// rich player's balance negative (or a huge one positive) and a store edited by hand could
// trigger it.
int saturated(long long value) {
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
int saturatingAdd(int a, int b) { return saturated(static_cast<long long>(a) + b); }
// Cash never leaves 0 ... 2^31-1, whatever is added or taken.
int cashAfter(int balance, long long change) {
    return static_cast<int>(std::clamp(static_cast<long long>(balance) + change, 0LL, static_cast<long long>(kMaxInt)));
}

// Each odd value is reported once a run: the level buttons read the same key many times.
void reportOnce(const std::string& line) {
    static std::mutex mutex;
    static std::set<std::string> reported;
    const std::lock_guard lock(mutex);
    if (reported.insert(line).second) Log::error(line);
}

struct Range {
    long long least, most;
};

// The one checked path for progress values a stored row may hold wrongly: a value of another
// kind, NULL or text reads as `unreadable`, a number outside the range as the nearest end of it.
// Either is an error line; the row itself stays as it is until the game writes the key.
int checkedInt(const std::string& key, Range range, int missing, int unreadable, int allowedAlso = 0) {
    const auto cell = PlayerPrefs::store().stored(key);
    if (!cell) return missing;
    const StoredCell view = cell->view();
    const auto whole = readWholeCell(view);
    if (!whole) {
        reportOnce("prefs: \"" + key + "\" holds " + describeCell(view) + ", not a whole number; reading it as " +
                   std::to_string(unreadable));
        return unreadable;
    }
    if (allowedAlso != 0 && *whole == allowedAlso) return allowedAlso;
    const long long value = std::clamp<long long>(*whole, range.least, range.most);
    if (value != *whole) {
        reportOnce("prefs: \"" + key + "\" holds " + std::to_string(*whole) + ", outside " +
                   std::to_string(range.least) + " ... " + std::to_string(range.most) + "; reading it as " +
                   std::to_string(value));
    }
    return static_cast<int>(value);
}

int levelCount() { return std::max(1, gameGlobals::totalLevels); }
}  // namespace

void playerProgress::onceInADevice() {
    if (PlayerPrefs::hasKey(Once)) return;
    // The marker and what it stands for reach the file together: a marker without the open
    // levels would keep every level locked on every later launch.
    const PlayerPrefs::Batch firstRun;
    writeInt(Once, 100);
    setOpenLevels(1);
    setCurrentLevel(1, 1);
    unlockThisGun(0);
    unlockThisITEM(0);
}

// Passing the last level stores one more than there are levels.
int playerProgress::getOpenLevels() { return checkedInt(OpenLevels, {1, levelCount() + 1}, 1, 1); }
void playerProgress::setOpenLevels(int num) { writeInt(OpenLevels, num); }
int playerProgress::getMode() { return readInt(Mode); }
void playerProgress::setMode(int num) { writeInt(Mode, num); }
int playerProgress::getCurrentLevel() { return readInt(CurrentLevel); }
void playerProgress::setCurrentLevel(int num) { writeInt(CurrentLevel, num); }
int playerProgress::getCurrentLevel(int mode) {
    // Absent it reads 0 as on a fresh install (the level controller then stores 1); stored, it
    // is a level that exists or the opening drive. A level past the open ones stays playable:
    // scenes may set one for play on purpose.
    return checkedInt(numbered(CurrentLevel, mode), {1, levelCount()}, 0, 1, kOpeningLevel);
}
void playerProgress::setCurrentLevel(int mode, int num) { writeInt(numbered(CurrentLevel, mode), num); }

// The first vehicle and the first extinguisher are the player's from the start, whatever the
// store says.
bool playerProgress::gunIsUnlocked(int i) { return i == 0 || readInt(numbered(GUNS, i)) != 0; }
void playerProgress::unlockThisGun(int i) { writeInt(numbered(GUNS, i), kUnlocked); }
void playerProgress::lockThisGun(int i) { writeInt(numbered(GUNS, i), kLocked); }
int playerProgress::getCurrentGun() { return readInt(GUNS); }
void playerProgress::setCurrentGun(int x) { writeInt(GUNS, x); }

bool playerProgress::ITEMIsUnlocked(int i) { return i == 0 || readInt(numbered(ITEMS, i)) != 0; }
void playerProgress::unlockThisITEM(int i) { writeInt(numbered(ITEMS, i), kUnlocked); }
void playerProgress::lockThisITEM(int i) { writeInt(numbered(ITEMS, i), kLocked); }
int playerProgress::getCurrentITEM() { return readInt(ITEMS); }
void playerProgress::setCurrentITEM(int x) { writeInt(ITEMS, x); }

int playerProgress::getCash() { return checkedInt(CASH, {0, kMaxInt}, 0, 0); }
void playerProgress::setCash(int cashi) { writeInt(CASH, cashAfter(cashi, 0)); }
void playerProgress::addCash(int cashi) { writeInt(CASH, cashAfter(getCash(), cashi)); }

bool playerProgress::deductCash(int ded) {
    const int balance = getCash();
    if (balance < ded) return false;
    writeInt(CASH, cashAfter(balance, -static_cast<long long>(ded)));
    return true;
}

int playerProgress::getCurrentSword() { return readInt(currentSword); }
void playerProgress::setCurrentSword(int x) { writeInt(currentSword, x); }

int playerProgress::getSession(int x) { return readInt(numbered(Sessions, x)); }
void playerProgress::setSession(int x, int value) { writeInt(numbered(Sessions, x), value); }
void playerProgress::addSession(int x) { writeInt(numbered(Sessions, x), saturatingAdd(getSession(x), 1)); }

int playerProgress::getHIGHSCORE(int mode) { return readInt(numbered(high_score, mode)); }
void playerProgress::setHIGHSCORE(int mode, int value) { writeInt(numbered(high_score, mode), value); }
float playerProgress::getHIGHSCOREf(int mode) { return PlayerPrefs::getFloat(numbered(kHighScoreF, mode), 0.f); }
void playerProgress::setHIGHSCOREf(int mode, float value) { PlayerPrefs::setFloat(numbered(kHighScoreF, mode), value); }

}  // namespace cf
