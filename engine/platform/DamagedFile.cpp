/*
 * Renames a file to a free name built from a UTC stamp, then gives its companions the same new
 * stem, so that SQLite can still pair them there. The free name is found by counting upward from
 * the plain stamp. The main file goes first, and if it cannot be renamed the companions stay
 * untouched.
 */
#include "engine/platform/DamagedFile.h"

#include <array>
#include <ctime>
#include <system_error>

namespace cf {

namespace fs = std::filesystem;

namespace {

std::string utcStamp(std::chrono::system_clock::time_point when) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &parts);
    return text.data();
}

fs::path withSuffix(const fs::path& file, std::string_view suffix) {
    fs::path result = file;
    result += std::string(suffix);
    return result;
}

// A symlink counts even when its target is gone, since a rename would replace it.
bool present(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found && !ec;
}

// A free name for the main file whose companions are free too.
fs::path freeAsideName(const fs::path& file, const std::string& stamp) {
    const fs::path base = withSuffix(file, ".damaged-" + stamp);
    for (int n = 1;; ++n) {
        // Two moves within one second share a stamp, so the second one gets "-2".
        const fs::path candidate = n == 1 ? base : withSuffix(base, "-" + std::to_string(n));
        if (!present(candidate) && !present(withSuffix(candidate, "-wal")) && !present(withSuffix(candidate, "-shm")))
            return candidate;
    }
}

} // namespace

std::variant<MovedAside, MoveFailed> moveDamagedAside(const fs::path& file, std::chrono::system_clock::time_point when) {
    const fs::path aside = freeAsideName(file, utcStamp(when));
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) return MoveFailed{"cannot rename " + file.string() + ": " + ec.message()};

    for (const std::string_view companion : {"-wal", "-shm", "-journal"}) {
        const fs::path from = withSuffix(file, companion);
        if (!present(from)) continue;
        fs::rename(from, withSuffix(aside, companion), ec);
        if (!ec) continue;
        // remove resets ec, so a successful delete drops the rename error and the loop goes on.
        fs::remove(from, ec);
        if (ec) return MoveFailed{"cannot move or delete " + from.string() + ": " + ec.message()};
    }
    return MovedAside{aside};
}

} // namespace cf
