#include "engine/platform/Application.h"

#include "engine/platform/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace cf {

namespace {

std::atomic<RuntimePlatform> currentPlatform{RuntimePlatform::Desktop};
std::atomic<int> frameRate{-1};
std::atomic<bool> quitFlag{false};

std::mutex urlMutex;
std::vector<std::string> acceptedUrls;
std::vector<pid_t> launchedViewers;

constexpr std::size_t maxUrlLength = 8192;

enum class UrlKind { Web, Store };

struct UrlVerdict {
    std::optional<UrlKind> kind;
    std::string_view reason;
};

UrlVerdict classifyUrl(std::string_view url) {
    if (url.empty()) return {std::nullopt, "empty address"};
    if (url.size() > maxUrlLength) return {std::nullopt, "address too long"};
    const bool hasControl = std::any_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7f;
    });
    if (hasControl) return {std::nullopt, "control character in address"};

    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {std::nullopt, "no scheme"};
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view rest = url.substr(colon + 1);

    if (scheme == "http" || scheme == "https") {
        if (!rest.starts_with("//") || rest.size() == 2 || rest[2] == '/') return {std::nullopt, "no host"};
        return {UrlKind::Web, {}};
    }
    if (scheme == "market" || scheme == "itms-apps" || scheme == "itms-appss") {
        if (rest.empty()) return {std::nullopt, "empty store address"};
        return {UrlKind::Store, {}};
    }
    return {std::nullopt, "scheme not allowed"};
}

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

void launchViewer(const std::string& url) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its chatter must not land in our log stream.
    for (const int fd : {0, 1, 2}) {
        posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
    }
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

std::string printable(std::string_view text) {
    std::string out(text.substr(0, 200));
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) c = '?';
    }
    if (text.size() > 200) out += "...";
    return out;
}

} // namespace

RuntimePlatform Application::platform() { return currentPlatform.load(); }
void Application::setPlatform(RuntimePlatform platform) { currentPlatform.store(platform); }

int Application::targetFrameRate() { return frameRate.load(); }
void Application::setTargetFrameRate(int framesPerSecond) { frameRate.store(framesPerSecond); }

void Application::quit() { quitFlag.store(true); }
bool Application::quitRequested() { return quitFlag.load(); }

bool Application::openURL(std::string_view url) {
    const UrlVerdict verdict = classifyUrl(url);
    if (!verdict.kind) {
        Log::error("openURL refused " + printable(url) + ": " + std::string(verdict.reason));
        return false;
    }
    const std::string address(url);
    Log::info("openURL " + address);
    const std::lock_guard lock(urlMutex);
    acceptedUrls.push_back(address);
    reapViewers();
    if (*verdict.kind == UrlKind::Web && displayPresent()) launchViewer(address);
    return true;
}

std::vector<std::string> Application::openedUrls() {
    const std::lock_guard lock(urlMutex);
    return acceptedUrls;
}

} // namespace cf
