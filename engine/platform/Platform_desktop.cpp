#include "engine/platform/Platform.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include "engine/platform/Log.h"

extern char** environ;

namespace cf::platform {
namespace {

std::mutex viewersMutex;
std::vector<pid_t> launchedViewers;

bool displayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* const value = std::getenv(name);
        if (value != nullptr && *value != '\0') return true;
    }
    return false;
}

// Collects viewers that have finished, so repeated calls leave no zombies behind.
void reapViewers() {
    std::erase_if(launchedViewers, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

}  // namespace

std::filesystem::path programDir() {
    char* const base = SDL_GetBasePath();  // needs no SDL_Init
    if (base == nullptr) return {};
    std::filesystem::path dir(base);
    SDL_free(base);
    return dir.lexically_normal();
}

std::filesystem::path defaultDataDir() { return {}; }

void showWebAddress(const std::string& url) {
    const std::lock_guard lock(viewersMutex);
    reapViewers();
    if (!displayPresent()) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its chatter must not land in our log stream.
    for (const int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
    // The address is one argument, never through a shell.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::error(std::string("openURL: cannot start xdg-open: ") + std::strerror(rc));
        return;
    }
    launchedViewers.push_back(pid);
}

void vibrate() {}

bool embeddedGl() { return false; }

void runFrames(std::function<bool()> frame, std::function<void()> done) {
    while (frame()) {
    }
    frame = nullptr;  // what the frames held goes before the end runs
    done();
}

bool framesRunLater() { return false; }

void storeWritten(const std::filesystem::path&) {}  // a file on disk is durable once SQLite says so

std::optional<std::string> storageProblem() { return std::nullopt; }

}  // namespace cf::platform
