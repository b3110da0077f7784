// A player's phone may kill the game at any moment. Every set that had returned before the kill
// must be in the file afterwards, and the file must stay sound.
#include "engine/platform/KeyValueStore.h"
#include "engine/platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <random>
#include <set>
#include <sqlite3.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace cf {
namespace {

namespace fs = std::filesystem;

// What the writer acknowledges through the pipe: one number per set that returned true.
using Ack = std::int32_t;

// The writer: sets keys for ever, and reports each set once it has returned. Values of all three
// kinds are written, and "last" is overwritten each time, so both new rows and updates count.
[[noreturn]] void writer(const fs::path& dir, int round, int ackFd) {
    KeyValueStore store(dir);
    for (Ack n = 0; n < 1'000'000; ++n) {
        const std::string key = "r" + std::to_string(round) + "k" + std::to_string(n);
        bool ok = false;
        switch (n % 3) {
        case 0: ok = store.setInt(key, n); break;
        case 1: ok = store.setFloat(key, static_cast<float>(n) + 0.5f); break;
        default: ok = store.setString(key, "v" + std::to_string(n)); break;
        }
        ok = ok && store.setInt("last", round * 1'000'000 + n);
        if (!ok) _exit(3);
        if (write(ackFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
    }
    _exit(0);
}

struct Round {
    std::vector<Ack> acked;
    int status = 0;
};

// Starts a writer, lets it acknowledge `waitAcks` sets, waits a further random moment and
// kills it; returns every acknowledgement it managed to send.
Round killWriterAtRandom(const fs::path& dir, int round, int waitAcks, std::chrono::microseconds extra) {
    int fds[2];
    if (pipe(fds) != 0) ADD_FAILURE() << "pipe failed";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        writer(dir, round, fds[1]);
    }
    close(fds[1]);
    Round result;
    Ack n = 0;
    while (static_cast<int>(result.acked.size()) < waitAcks && read(fds[0], &n, sizeof n) == sizeof n)
        result.acked.push_back(n);
    std::this_thread::sleep_for(extra);
    kill(child, SIGKILL);
    // Acknowledgements already in the pipe were sent after their set returned: they count.
    while (read(fds[0], &n, sizeof n) == sizeof n) result.acked.push_back(n);
    close(fds[0]);
    while (waitpid(child, &result.status, 0) < 0 && errno == EINTR) {
    }
    return result;
}

struct Db {
    explicit Db(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db);
    }
    ~Db() { sqlite3_close_v2(db); }
    std::string single(const std::string& sql) const {
        sqlite3_stmt* statement = nullptr;
        std::string out = "<no row>";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return sqlite3_errmsg(db);
        if (sqlite3_step(statement) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out = text != nullptr ? text : "<null>";
        }
        sqlite3_finalize(statement);
        return out;
    }
    std::set<std::string> keysOfRound(int round) const {
        std::set<std::string> keys;
        sqlite3_stmt* statement = nullptr;
        const std::string prefix = "r" + std::to_string(round) + "k";
        sqlite3_prepare_v2(db, "SELECT key, kind, value FROM prefs WHERE substr(key, 1, ?1) = ?2", -1, &statement, nullptr);
        sqlite3_bind_int(statement, 1, static_cast<int>(prefix.size()));
        sqlite3_bind_text(statement, 2, prefix.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            keys.insert(std::string(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))) + "=" +
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)) + ":" +
                        reinterpret_cast<const char*>(sqlite3_column_text(statement, 2)));
        }
        sqlite3_finalize(statement);
        return keys;
    }
    sqlite3* db = nullptr;
};

std::string expectedRow(int round, Ack n) {
    const std::string key = "r" + std::to_string(round) + "k" + std::to_string(n);
    switch (n % 3) {
    case 0: return key + "=int:" + std::to_string(n);
    case 1: return key + "=float:" + std::to_string(n) + ".5";
    default: return key + "=string:v" + std::to_string(n);
    }
}

TEST(KeyValueStoreCrash, AcknowledgedSetsSurviveSigkillAndTheFileStaysSound) {
    const testing::TempDir dir;
    const fs::path file = dir / std::string(KeyValueStore::fileName);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> acks(0, 60);
    std::uniform_int_distribution<int> extraMicros(0, 3000);
    int killedMidRun = 0;

    for (int round = 0; round < 50; ++round) {
        const Round r = killWriterAtRandom(dir.path(), round, acks(random), std::chrono::microseconds(extraMicros(random)));
        ASSERT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL)
            << "round " << round << ": the writer ended on its own with status " << r.status;
        if (!r.acked.empty()) ++killedMidRun;
        if (!fs::exists(file)) {
            ASSERT_TRUE(r.acked.empty()) << "round " << round << ": sets were acknowledged but there is no file";
            continue;
        }

        const Db db(file);
        ASSERT_EQ(db.single("PRAGMA integrity_check"), "ok") << "round " << round;
        const std::set<std::string> rows = db.keysOfRound(round);
        for (const Ack n : r.acked)
            ASSERT_TRUE(rows.count(expectedRow(round, n))) << "round " << round << ": lost " << expectedRow(round, n);
        if (!r.acked.empty()) {
            // The writer may have finished one more set than it could report before it died.
            const long long last = std::stoll(db.single("SELECT value FROM prefs WHERE key = 'last'"));
            const long long lastAcked = round * 1'000'000LL + r.acked.back();
            EXPECT_TRUE(last == lastAcked || last == lastAcked + 1) << "round " << round << ": last is " << last;
        }
    }
    // The kills must land while sets are going on, not only before the first one.
    EXPECT_GT(killedMidRun, 25);

    // And the game's own store still opens it as a sound store with every round's data.
    KeyValueStore store(dir.path());
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(store.hasKey("last"));
}

}  // namespace
}  // namespace cf
