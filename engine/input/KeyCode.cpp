/*
 * Turns key codes into names and back through one array indexed by the enum's value, so a new key
 * needs its name at the same position.
 */
#include "engine/input/KeyCode.h"

#include <array>

namespace cf {
namespace {

// In the order of the enum; checked below so the two cannot drift apart.
constexpr std::array<std::string_view, keyCodeCount> names = {
    "None",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8",
    "Alpha9",
    "UpArrow", "DownArrow", "LeftArrow", "RightArrow",
    "Space", "Return", "Escape", "Tab", "Backspace",
    "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt",
    "Mouse0", "Mouse1", "Mouse2",
};
// A forgotten name still compiles, as the array just ends in an empty string. It shifts every
// later name, though, so testing the last key catches it.
static_assert(names[static_cast<std::size_t>(KeyCode::Mouse2)] == "Mouse2");
static_assert(names[static_cast<std::size_t>(KeyCode::Z)] == "Z");
static_assert(names[static_cast<std::size_t>(KeyCode::Escape)] == "Escape");

}  // namespace

std::string_view keyCodeName(KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    // Count, or any value outside the enum's range, reads as "None" instead of past the array.
    return index < names.size() ? names[index] : names[0];
}

std::optional<KeyCode> keyCodeFromName(std::string_view name) {
    // Skips "None", so a caller never gets a key that means no key.
    for (std::size_t k = 1; k < names.size(); ++k)
        if (names[k] == name) return static_cast<KeyCode>(k);
    return std::nullopt;
}

}  // namespace cf
