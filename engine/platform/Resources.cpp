/*
 * Turns a name into a packaged file's contents in two steps: the name must pass
 * isPlainRelativeName, then the path under Paths::assetsDir is read through platform::readAsset.
 * Callers get nullopt for a refused name, an absent file and a failed read alike. The log tells
 * them apart, since an absent file adds no line there.
 */
#include "engine/platform/Resources.h"

#include "engine/platform/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Platform.h"

#include <system_error>

namespace cf {

namespace fs = std::filesystem;

namespace {

// Absent is an ordinary answer (callers fall back); a file that exists but cannot be read is
// worth an error line.
template <typename Buffer>
std::optional<Buffer> readWhole(const fs::path& path) {
    std::error_code ec;
    // A folder counts as absent too, and ec keeps a failed lookup from throwing.
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::string error;
    const auto bytes = platform::readAsset(path, &error);
    if (!bytes) {
        Log::error("Resources: " + error);
        return std::nullopt;
    }
    return Buffer(bytes->begin(), bytes->end());
}

bool accepted(std::string_view what, std::string_view name) {
    if (Resources::isPlainRelativeName(name)) return true;
    // The refused name goes into the log, so it is cut to 200 bytes and its control characters are
    // masked; a newline in it cannot start a log line of its own.
    std::string shown(name.substr(0, 200));
    for (char& c : shown) {
        // Where char is signed, bytes from 0x80 up would be negative and masked as well without
        // the cast.
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    Log::error("Resources: refused " + std::string(what) + " name \"" + shown + "\"");
    return false;
}

} // namespace

bool Resources::isPlainRelativeName(std::string_view name) {
    if (name.empty() || name.front() == '/') return false;
    if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
    std::size_t begin = 0;
    // The <= gives a trailing slash its empty last part: in "levels/" begin becomes 7, equal to
    // the size, and the empty part is refused. In "a/b" begin goes 0, 2, 4 and the loop ends.
    while (begin <= name.size()) {
        const std::size_t end = std::min(name.find('/', begin), name.size());
        const std::string_view part = name.substr(begin, end - begin);
        if (part.empty() || part == "." || part == "..") return false;
        begin = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::loadText(std::string_view name) {
    if (!accepted("resource", name)) return std::nullopt;
    return readWhole<std::string>(Paths::assetsDir() / "resources" / (std::string(name) + ".json"));
}

std::optional<std::vector<std::uint8_t>> Resources::readAsset(std::string_view path) {
    if (!accepted("asset", path)) return std::nullopt;
    return readWhole<std::vector<std::uint8_t>>(Paths::assetsDir() / std::string(path));
}

} // namespace cf
