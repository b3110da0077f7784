#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <variant>

namespace cf {

// Moves a damaged database out of the way, with its -wal, -shm and -journal companions, to
// "<file>.damaged-<UTC time>" (plus "-<n>" if that name is taken), so the player's old data is
// kept for inspection and a fresh file can start in its place. A companion that cannot be
// moved is deleted: left behind, an old -wal would be replayed into the fresh file.
// Returns the new name of the main file, or why it could not be moved.
struct MovedAside {
    std::filesystem::path file;
};
struct MoveFailed {
    std::string reason;
};
std::variant<MovedAside, MoveFailed> moveDamagedAside(const std::filesystem::path& file,
                                                      std::chrono::system_clock::time_point when);

} // namespace cf
