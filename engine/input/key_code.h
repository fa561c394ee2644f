#pragma once
// Keyboard keys the game and its tools read. The numbering is ours; scripts and content use the names.

#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : int {
    None = 0,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    Space,
    Escape,
    Return,
    Tab,
    Backspace,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// The key's name as written in scripts ("W", "Space", "UpArrow", "Alpha1", "F5").
std::string_view KeyCodeName(KeyCode key);
// Case-insensitive; also takes the short forms "Up", "Down", "Left", "Right", "Enter", "Esc" and "0".."9".
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
