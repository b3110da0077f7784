#pragma once
// Served documents and server answers go to the log for the developer, but a server decides
// their length: past a screenful they are cut, with the full size said.
#include <cstddef>
#include <string>
#include <string_view>

namespace cf {

inline constexpr std::size_t logTextLimit = 500;

inline std::string shortenedForLog(std::string_view text, std::size_t limit = logTextLimit) {
    if (text.size() <= limit) return std::string(text);
    return std::string(text.substr(0, limit)) + "... (" + std::to_string(text.size()) + " bytes in all)";
}

}  // namespace cf
