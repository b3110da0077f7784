// The store against a disk that goes wrong at every point where it is touched: a crash, an
// I/O error or a full disk at the N-th write or sync, for every N. Afterwards the file must be
// sound and a group of changes must be in it whole or not at all; while the disk refuses, the
// game must keep seeing its own values.
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/Log.h"
#include "engine/platform/testing/FaultyFiles.h"
#include "engine/platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;
using testing::FaultyFiles;
using Fault = FaultyFiles::Fault;

// No walk should need more points than this; reaching it means the fault never stopped firing.
constexpr int walkLimit = 400;

// A raw look at the file, past the store: its integrity verdict and its rows.
struct RawFile {
    explicit RawFile(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) ADD_FAILURE() << file;
    }
    ~RawFile() { sqlite3_close_v2(db); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    std::string firstText(const std::string& sql) const {
        sqlite3_stmt* s = nullptr;
        std::string out = "<no row>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            out = text != nullptr ? text : "<null>";
        }
        sqlite3_finalize(s);
        return out;
    }
    std::string verdict() const { return firstText("PRAGMA quick_check"); }
    std::optional<std::string> value(const std::string& key) const {
        const std::string v = firstText("SELECT value FROM prefs WHERE key = '" + key + "'");
        if (v == "<no row>") return std::nullopt;
        return v;
    }
    void exec(const std::string& sql) const { ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }

    sqlite3* db = nullptr;
};

fs::path storeFile(const fs::path& dir) { return dir / std::string(KeyValueStore::fileName); }

// The group the walks write: two updates, a new key and a deletion, all of one level's end.
void writeGroup(KeyValueStore& store) {
    const KeyValueStore::Batch batch(store);
    store.setInt("OPENLEVELS", 4);
    store.setInt("CASH", 600);
    store.setString("note", "passed");
    store.deleteKey("gone");
}

void prepareBefore(const fs::path& dir) {
    KeyValueStore store(dir);
    ASSERT_TRUE(store.setInt("OPENLEVELS", 3));
    ASSERT_TRUE(store.setInt("CASH", 100));
    ASSERT_TRUE(store.setInt("gone", 1));
}

enum class Seen { Before, After, Mixed };

Seen whatTheFileHolds(const RawFile& raw) {
    const auto open = raw.value("OPENLEVELS"), cash = raw.value("CASH"), note = raw.value("note"), gone = raw.value("gone");
    if (open == "3" && cash == "100" && !note && gone == "1") return Seen::Before;
    if (open == "4" && cash == "600" && note == "passed" && !gone) return Seen::After;
    return Seen::Mixed;
}

TEST(KeyValueStoreFaults, ACrashAtAnyWriteOrSyncLeavesASoundFileWithTheGroupWholeOrAbsent) {
    FaultyFiles& disk = FaultyFiles::install();
    int walked = 0, before = 0, after = 0;
    for (int at = 1; at <= walkLimit; ++at) {
        SCOPED_TRACE("crash at point " + std::to_string(at));
        const testing::TempDir dir;
        prepareBefore(dir.path());
        {
            const Log::Capture quiet;
            KeyValueStore store(dir.path());
            disk.arm(Fault::Crash, at);
            writeGroup(store);
        }
        const bool fired = disk.fired();
        disk.disarm();
        if (!fired) break;
        ++walked;
        {
            const RawFile raw(storeFile(dir.path()));
            EXPECT_EQ(raw.verdict(), "ok");
            const Seen seen = whatTheFileHolds(raw);
            EXPECT_NE(seen, Seen::Mixed) << "part of the group reached the file";
            before += seen == Seen::Before;
            after += seen == Seen::After;
        }
        // And the store opens it without moving anything aside.
        const Log::Capture log;
        const KeyValueStore reopened(dir.path());
        EXPECT_EQ(log.errorCount(), 0) << ::testing::PrintToString(log.lines());
    }
    EXPECT_GT(walked, 2) << "the group touches the disk at several points";
    EXPECT_LT(walked, walkLimit);
    EXPECT_GT(before, 0) << "an early crash keeps the old values";
    RecordProperty("crashPoints", walked);
    std::printf("crash points walked: %d (old values kept at %d, new values whole at %d)\n", walked, before, after);
}

// An error at one point, or a disk that stays full from that point on: the set reports it,
// the game keeps reading its new values, and once the disk works again they are written whole.
TEST(KeyValueStoreFaults, AnErrorOrAFullDiskAtAnyPointKeepsTheValuesInMemoryUntilTheyAreSaved) {
    FaultyFiles& disk = FaultyFiles::install();
    for (const Fault fault : {Fault::Fail, Fault::DiskFull}) {
        const char* const name = fault == Fault::Fail ? "I/O error" : "disk full";
        int walked = 0;
        for (int at = 1; at <= walkLimit; ++at) {
            SCOPED_TRACE(std::string(name) + " at point " + std::to_string(at));
            const testing::TempDir dir;
            prepareBefore(dir.path());
            const Log::Capture log;
            KeyValueStore store(dir.path());
            disk.arm(fault, at);
            writeGroup(store);
            const bool fired = disk.fired();
            if (!fired) {
                disk.disarm();
                break;
            }
            ++walked;
            EXPECT_EQ(store.getInt("OPENLEVELS"), 4);
            EXPECT_EQ(store.getInt("CASH"), 600);
            EXPECT_EQ(store.getString("note"), "passed");
            EXPECT_FALSE(store.hasKey("gone"));
            if (store.hasUnsaved()) {
                EXPECT_GE(log.errorCount(), 1) << "a failed save is never silent";
                {
                    const RawFile raw(storeFile(dir.path()));
                    EXPECT_EQ(whatTheFileHolds(raw), Seen::Before);
                }
                if (fault == Fault::DiskFull) {
                    EXPECT_FALSE(store.retryUnsaved()) << "the disk is still full";
                    EXPECT_TRUE(store.hasUnsaved());
                }
            }
            disk.disarm();
            EXPECT_TRUE(store.save());
            EXPECT_FALSE(store.hasUnsaved());
            const RawFile raw(storeFile(dir.path()));
            EXPECT_EQ(raw.verdict(), "ok");
            EXPECT_EQ(whatTheFileHolds(raw), Seen::After);
        }
        EXPECT_GT(walked, 2) << name;
        EXPECT_LT(walked, walkLimit) << name;
        std::printf("%s points walked: %d\n", name, walked);
    }
}

// Another program (the sqlite3 shell, a backup tool) holds the write lock for longer than a
// frame: nothing waits for it, nothing is lost, and the writes go in once it lets go.
TEST(KeyValueStoreFaults, ABusyWriteLockIsRetriedUntilItIsFreeWithoutLosingAnything) {
    const testing::TempDir dir;
    KeyValueStore store(dir.path());
    ASSERT_TRUE(store.setInt("CASH", 100));

    RawFile other(storeFile(dir.path()));
    other.exec("BEGIN IMMEDIATE");
    const Log::Capture log;
    EXPECT_FALSE(store.setInt("CASH", 700)) << "the write could not be made yet";
    EXPECT_FALSE(store.setInt("OPENLEVELS", 5));
    EXPECT_EQ(store.getInt("CASH"), 700) << "the game reads what it wrote";
    EXPECT_EQ(store.getInt("OPENLEVELS"), 5);
    EXPECT_TRUE(store.hasUnsaved());
    EXPECT_EQ(log.errorCount(), 1) << "one line for the run of failures: " << ::testing::PrintToString(log.lines());
    // Long past the old 200 ms give-up: still held, still kept.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    EXPECT_FALSE(store.retryUnsaved());
    EXPECT_EQ(store.getInt("CASH"), 700);

    other.exec("COMMIT");
    bool saved = false;
    for (int tries = 0; tries < 200 && !saved; ++tries) {
        saved = store.retryUnsaved();
        if (!saved) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(saved);
    EXPECT_FALSE(store.hasUnsaved());
    EXPECT_EQ(other.value("CASH"), "700");
    EXPECT_EQ(other.value("OPENLEVELS"), "5");
    EXPECT_TRUE(log.contains("I prefs: the progress that could not be saved is saved now"));
}

TEST(KeyValueStoreFaults, AStoreClosedWhileAWriteIsUnsavedWritesItOnClosing) {
    const testing::TempDir dir;
    const Log::Capture quiet;
    FaultyFiles& disk = FaultyFiles::install();
    {
        KeyValueStore store(dir.path());
        ASSERT_TRUE(store.setInt("CASH", 100));
        disk.arm(Fault::DiskFull, 1);
        EXPECT_FALSE(store.setInt("CASH", 900));
        disk.disarm();
    }
    EXPECT_TRUE(quiet.contains("I prefs: the progress that could not be saved is saved now"));
    const RawFile raw(storeFile(dir.path()));
    EXPECT_EQ(raw.value("CASH"), "900");
}

// Any SQLite file with the prefs table is a store, primary key or not; a key that a tool wrote
// twice reads as its newest row, and the game's next write leaves one row for it.
TEST(KeyValueStoreFaults, ATableWithoutItsPrimaryKeyIsReadAndWrittenInPlace) {
    const testing::TempDir dir;
    {
        RawFile raw(storeFile(dir.path()));
        raw.exec("CREATE TABLE prefs(key TEXT, kind TEXT, value)");
        raw.exec("INSERT INTO prefs VALUES('initOnce','int',100), ('OPENLEVELS','int',2), ('CASH','int',50), "
                 "('OPENLEVELS','int',6)");
    }
    const Log::Capture log;
    {
        KeyValueStore store(dir.path());
        EXPECT_TRUE(store.persistent());
        EXPECT_EQ(store.getInt("OPENLEVELS"), 6);
        EXPECT_EQ(store.getInt("CASH"), 50);
        EXPECT_TRUE(store.setInt("OPENLEVELS", 7));
        EXPECT_TRUE(store.setInt("fresh", 1));
    }
    EXPECT_EQ(log.errorCount(), 0) << ::testing::PrintToString(log.lines());
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename().string().find("damaged"), std::string::npos) << entry.path();
    const RawFile raw(storeFile(dir.path()));
    EXPECT_EQ(raw.firstText("SELECT count(*) FROM prefs WHERE key = 'OPENLEVELS'"), "1");
    EXPECT_EQ(raw.value("OPENLEVELS"), "7");
    EXPECT_EQ(raw.value("initOnce"), "100");
}

// A file damaged past one page: moved aside as before, but what can still be read of it goes
// into the fresh store instead of being lost.
TEST(KeyValueStoreFaults, TheReadableRowsOfADamagedFileAreCarriedIntoTheFreshStore) {
    const testing::TempDir dir;
    const fs::path file = storeFile(dir.path());
    {
        KeyValueStore store(dir.path());
        for (int i = 0; i < 600; ++i) store.setString("key" + std::to_string(1000 + i), "value" + std::to_string(i));
        store.setInt("CASH", 4321);
        ASSERT_TRUE(store.save());
    }
    // Garbage over the last page: the rows written last are gone, the early ones are readable.
    const auto size = fs::file_size(file);
    ASSERT_GT(size, 8 * 4096u);
    std::string bytes = testing::readFile(file);
    for (std::size_t k = size - 4096; k < size; ++k) bytes[k] = static_cast<char>(0xA5 ^ (k * 31));
    testing::writeFile(file, bytes);

    const Log::Capture log;
    const KeyValueStore store(dir.path());
    ASSERT_EQ(log.errorCount(), 1) << ::testing::PrintToString(log.lines());
    EXPECT_NE(log.lines().front().find("damaged"), std::string::npos);
    int rescued = 0;
    for (int i = 0; i < 600; ++i) {
        const std::string key = "key" + std::to_string(1000 + i);
        if (!store.hasKey(key)) continue;
        ++rescued;
        EXPECT_EQ(store.getString(key), "value" + std::to_string(i)) << key;
    }
    EXPECT_GT(rescued, 100) << "the early rows were readable";
    EXPECT_NE(log.lines().front().find(std::to_string(rescued + (store.hasKey("CASH") ? 1 : 0)) + " rows"),
              std::string::npos)
        << log.lines().front();
    const RawFile raw(file);
    EXPECT_EQ(raw.verdict(), "ok");
}

}  // namespace
}  // namespace cf
