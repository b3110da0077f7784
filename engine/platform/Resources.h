#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// Files packaged with the game under the assets folder. Names come from scene files and
// server documents, so only plain relative names are accepted: no absolute paths, no ".."
// or "." parts, no empty parts, no backslashes, no NUL. A refused name is an error line.
class Resources {
public:
    // "<assets>/resources/<name>.json" as text; nothing when absent or refused.
    static std::optional<std::string> loadText(std::string_view name);
    // "<assets>/<path>" as bytes; nothing when absent or refused.
    static std::optional<std::vector<std::uint8_t>> readAsset(std::string_view path);

    static bool isPlainRelativeName(std::string_view name);
};

} // namespace cf
