#include "engine/platform/Platform.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace cf::platform {

// Every target keeps the game's data as files (the browser's are in the page's memory file
// system, filled from the downloaded data package), so one reader serves them all.
std::optional<std::string> readAsset(const std::filesystem::path& path, std::string* error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        // A folder opens like a file on Linux and then fails mid-read with an exception.
        if (error) *error = "cannot read " + path.string() + ": it is a folder";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        if (error) *error = "cannot read " + path.string();
        return std::nullopt;
    }
    return bytes;
}

}  // namespace cf::platform
