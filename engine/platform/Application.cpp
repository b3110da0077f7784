/*
 * Keeps the application's process-wide settings and decides which addresses may be opened. The
 * platform, frame rate and quit flag are independent atomics, while the list of accepted addresses
 * is guarded by a mutex. An address is classified first, then either refused with an error line or
 * logged, recorded and, for web addresses, passed to the platform layer.
 */
#include "engine/platform/Application.h"

#include "engine/platform/Log.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

namespace cf {

namespace {

std::atomic<RuntimePlatform> currentPlatform{RuntimePlatform::Desktop};
std::atomic<int> frameRate{-1};
std::atomic<bool> quitFlag{false};

std::mutex urlMutex;
std::vector<std::string> acceptedUrls;

constexpr std::size_t maxUrlLength = 8192;

enum class UrlKind { Web, Store };

// An empty kind means refused, and reason then says why. The reasons are string literals, so the
// view stays valid after the return.
struct UrlVerdict {
    std::optional<UrlKind> kind;
    std::string_view reason;
};

UrlVerdict classifyUrl(std::string_view url) {
    if (url.empty()) return {std::nullopt, "empty address"};
    if (url.size() > maxUrlLength) return {std::nullopt, "address too long"};
    const bool hasControl = std::any_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and pass for a control
        // character without this cast.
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

std::string printable(std::string_view text) {
    // Keeps a refused address to one short log line: at most 200 bytes, control characters shown
    // as '?', and "..." if it was cut.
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

void Application::quit(std::string_view why) {
    // exchange returns the old value, so even with simultaneous calls just one logs its reason.
    if (!quitFlag.exchange(true)) Log::info("quit: " + std::string(why));
}
bool Application::quitRequested() { return quitFlag.load(); }

bool Application::openURL(std::string_view url) {
    const UrlVerdict verdict = classifyUrl(url);
    if (!verdict.kind) {
        Log::error("openURL refused " + printable(url) + ": " + std::string(verdict.reason));
        return false;
    }
    const std::string address(url);
    Log::info("openURL " + address);
    // Held through showWebAddress as well, so addresses are handed over in the order they are
    // recorded.
    const std::lock_guard lock(urlMutex);
    acceptedUrls.push_back(address);
    if (*verdict.kind == UrlKind::Web) platform::showWebAddress(address);
    return true;
}

std::vector<std::string> Application::openedUrls() {
    const std::lock_guard lock(urlMutex);
    return acceptedUrls;
}

} // namespace cf
