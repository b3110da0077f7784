/*
 * Works out two folders, one for the packaged assets and one for the player's data, and remembers
 * each answer in a process-wide optional guarded by one mutex. The first request without an
 * override runs the rules on the environment, the program's folder and the account; later requests
 * return the stored path, so a changed environment variable has no effect by then. A setter
 * replaces the stored path at any time. The two rule functions take their inputs as arguments and
 * touch none of this shared state.
 */
#include "engine/platform/Paths.h"

#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace cf {

namespace fs = std::filesystem;

namespace {

std::mutex pathsMutex;
std::optional<fs::path> assetsOverride;
std::optional<fs::path> dataOverride;
// True once a caller has taken on creating the current data folder, even if that failed.
// setDataDir clears it, so a new folder gets its own attempt.
bool dataDirReady = false;

// Unset gives nullopt, set but empty gives an empty view. The view points into the process
// environment, so use it before the variable changes.
std::optional<std::string_view> environment(const char* name) {
    const char* const value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

fs::path executableDir() { return platform::programDir(); }

fs::path accountHome() {
    const passwd* const entry = getpwuid(getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? fs::path(entry->pw_dir) : fs::path();
}

} // namespace

fs::path Paths::resolveAssetsDir(std::optional<std::string_view> env, const fs::path& executableDir,
                                 const fs::path& sourceDir) {
    if (env && !env->empty()) return fs::path(*env);
    if (!executableDir.empty()) {
        // Worked out on the text alone: "/opt/game/bin" gives "/opt/game/assets" without following
        // links.
        const fs::path packaged = (executableDir / ".." / "assets").lexically_normal();
        std::error_code ec;
        // With ec, a folder that is missing or cannot be examined means "no" instead of an
        // exception.
        if (fs::is_directory(packaged, ec)) return packaged;
    }
    return sourceDir / "assets";
}

fs::path Paths::defaultDataDir(std::optional<std::string_view> xdgDataHome,
                               std::optional<std::string_view> home) {
    fs::path base;
    if (xdgDataHome && !xdgDataHome->empty() && fs::path(*xdgDataHome).is_absolute()) {
        base = fs::path(*xdgDataHome);
    } else {
        const fs::path homeDir = home && !home->empty() ? fs::path(*home) : accountHome();
        base = homeDir / ".local" / "share";
    }
    return base / std::string(Application::identifier());
}

fs::path Paths::assetsDir() {
    const std::lock_guard lock(pathsMutex);
    if (!assetsOverride) {
        assetsOverride = resolveAssetsDir(environment("CITYFIRE_ASSETS"), executableDir(), CITYFIRE_SOURCE_DIR);
    }
    return *assetsOverride;
}

void Paths::setAssetsDir(const fs::path& dir) {
    const std::lock_guard lock(pathsMutex);
    assetsOverride = dir;
}

fs::path Paths::dataDir() {
    std::unique_lock lock(pathsMutex);
    if (!dataOverride) {
        const fs::path targetDefault = platform::defaultDataDir();
        dataOverride = targetDefault.empty() ? defaultDataDir(environment("XDG_DATA_HOME"), environment("HOME"))
                                             : targetDefault;
    }
    const fs::path dir = *dataOverride;
    if (dataDirReady) return dir;
    // Claimed under the lock, so one caller makes the folder, while the disk work and the logging
    // run with the mutex free.
    dataDirReady = true;
    lock.unlock();
    std::error_code ec;
    fs::create_directories(dir, ec);
    // A failure is logged and the path still returned; there is no second attempt until setDataDir
    // is called.
    if (ec) Log::error("Paths: cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir;
}

void Paths::setDataDir(const fs::path& dir) {
    const std::lock_guard lock(pathsMutex);
    dataOverride = dir;
    dataDirReady = false;
}

} // namespace cf
