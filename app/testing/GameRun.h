#pragma once
// Running the real game from a test: the executable as tools and people use it, with its
// store, log and snapshot files in a fresh folder per test.
//
//   class MyRun : public cf::testing::GameRun {};
//   TEST_F(MyRun, Something) { ASSERT_EQ(run({"--scene", "3", "--frames", "10"}), 0) << stdoutText(); }
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/json/Value.h"
#include "engine/platform/testing/TempDir.h"

extern char** environ;

namespace cf::testing {

namespace fs = std::filesystem;

// The game is built beside this test program; CITYFIRE_BIN_DIR may point elsewhere.
inline fs::path binary() {
    const char* dir = std::getenv("CITYFIRE_BIN_DIR");
    if (dir != nullptr && *dir != '\0') return fs::path(dir) / "cityfire";
    return fs::read_symlink("/proc/self/exe").parent_path() / "cityfire";
}

// The game's environment: ours, with a silent audio device, SDL's `video` driver (none named:
// SDL picks) and any `extra` entries.
inline std::vector<char*> childEnvironment(std::vector<std::string>& storage, const std::string& video = "offscreen",
                                           const std::vector<std::string>& extra = {}) {
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        if (!entry.starts_with("SDL_AUDIODRIVER=") && !entry.starts_with("SDL_VIDEODRIVER=")) storage.push_back(entry);
    }
    storage.insert(storage.end(), extra.begin(), extra.end());
    storage.push_back("SDL_AUDIODRIVER=dummy");
    if (!video.empty()) storage.push_back("SDL_VIDEODRIVER=" + video);
    std::vector<char*> out;
    for (std::string& entry : storage) out.push_back(entry.data());
    out.push_back(nullptr);
    return out;
}

inline fs::path testdata(const std::string& name) { return fs::path(CITYFIRE_SOURCE_DIR) / "app" / "testdata" / name; }

// Runs a program with its standard output and error in `out`; returns its exit code, or
// 128 + the signal that ended it.
// For long runs in an offscreen window under the leak checker: the GL driver that the window loads
// is unloaded again before the check runs at exit, so what it keeps can be neither traced nor
// suppressed by name. The same game code runs leak-checked headless in the other tests.
inline const std::string kWindowedLeakCheck = "LSAN_OPTIONS=detect_leaks=0";

inline int spawn(const std::vector<std::string>& argv, const fs::path& out, const std::string& video = "offscreen",
                 const std::vector<std::string>& extraEnvironment = {}) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    std::vector<std::string> storage;
    std::vector<char*> env = childEnvironment(storage, video, extraEnvironment);
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline bool hasLineContaining(const std::vector<std::string>& lines, const std::string& start, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return l.starts_with(start) && l.find(part) != std::string::npos;
    });
}

class GameRun : public ::testing::Test {
protected:
    // Runs the game headless with its store and log in the test's folder. Unless the test names
    // its own publisher server, the game asks one on this machine that refuses at once: tests
    // never reach out to the network, and the suite settles on its packaged settings straight
    // away however short the run (a name lookup may take longer than a whole run).
    int run(std::vector<std::string> extra) {
        std::vector<std::string> argv = {binary().string(), "--headless", "--data-dir", data().string(),
                                         "--log", logFile().string()};
        if (std::find(extra.begin(), extra.end(), "--config-base") == extra.end())
            argv.insert(argv.end(), {"--config-base", "http://127.0.0.1:9/"});
        argv.insert(argv.end(), extra.begin(), extra.end());
        return spawn(argv, dir_ / "stdout.txt");
    }
    fs::path data() const { return dir_ / "data"; }
    fs::path logFile() const { return dir_ / "log.txt"; }
    std::vector<std::string> log() const { return linesOf(cf::testing::readFile(logFile())); }
    std::string stdoutText() const { return cf::testing::readFile(dir_ / "stdout.txt"); }
    fs::path file(const std::string& name) const { return dir_ / name; }

    // The store as the sqlite3 shell sees it: "key|kind|value" lines in key order.
    std::vector<std::string> storeRows() {
        const int rc = spawn({"sqlite3", (data() / "prefs.sqlite3").string(),
                              "SELECT key, kind, value FROM prefs ORDER BY key"},
                             dir_ / "rows.txt");
        EXPECT_EQ(rc, 0) << cf::testing::readFile(dir_ / "rows.txt");
        return linesOf(cf::testing::readFile(dir_ / "rows.txt"));
    }
    void prepareStore(const std::string& sql) {
        fs::create_directories(data());
        const int rc = spawn({"sqlite3", (data() / "prefs.sqlite3").string(),
                              "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind TEXT CHECK(kind IN ('int','float','string')), "
                              "value); " + sql},
                             dir_ / "prepare.txt");
        ASSERT_EQ(rc, 0) << cf::testing::readFile(dir_ / "prepare.txt");
    }
    json::Value readJson(const fs::path& path) {
        auto parsed = json::parse(cf::testing::readFile(path));
        EXPECT_TRUE(parsed.value) << path << ": " << parsed.error;
        return parsed.value ? *parsed.value : json::Value();
    }
    fs::path writeScript(const std::string& text) {
        const fs::path path = dir_ / "script.json";
        cf::testing::writeFile(path, text);
        return path;
    }

    cf::testing::TempDir dir_;
};

}  // namespace cf::testing
