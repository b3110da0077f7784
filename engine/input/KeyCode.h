#pragma once
// Keyboard keys and mouse buttons the game can ask about. Names follow the editor the game was
// made in ("LeftShift", "UpArrow", "Mouse0"), so scripts and bindings read like the game code.

#include <cstddef>
#include <optional>
#include <string_view>

namespace cf {

enum class KeyCode {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    Space, Return, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    Mouse0, Mouse1, Mouse2,
    Count  // not a key: the number of entries above
};

inline constexpr std::size_t keyCodeCount = static_cast<std::size_t>(KeyCode::Count);

std::string_view keyCodeName(KeyCode key);               // "LeftShift"; "None" for Count
std::optional<KeyCode> keyCodeFromName(std::string_view name);  // exact, case-sensitive

}  // namespace cf
