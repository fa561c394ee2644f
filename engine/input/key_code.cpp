/*
 * Converts between key codes and their names. One table, indexed by the enum's value, serves both
 * directions: a bounds-checked lookup gives the name, and a linear search that ignores case gives
 * the code. A second, smaller table adds short forms that are accepted as input but not returned
 * as names.
 */
#include "engine/input/key_code.h"

#include <array>
#include <cctype>

namespace engine {
namespace {

// The entries must stand in the order of KeyCode, because the position is the key's value:
// KeyCode::A is 1 and kNames[1] is "A". A new key needs its name at the matching place. A list
// that is too short still compiles and leaves empty names at the end.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {"None",       "A",           "B",
                                                                "C",          "D",           "E",
                                                                "F",          "G",           "H",
                                                                "I",          "J",           "K",
                                                                "L",          "M",           "N",
                                                                "O",          "P",           "Q",
                                                                "R",          "S",           "T",
                                                                "U",          "V",           "W",
                                                                "X",          "Y",           "Z",
                                                                "Alpha0",     "Alpha1",      "Alpha2",
                                                                "Alpha3",     "Alpha4",      "Alpha5",
                                                                "Alpha6",     "Alpha7",      "Alpha8",
                                                                "Alpha9",     "UpArrow",     "DownArrow",
                                                                "LeftArrow",  "RightArrow",  "Space",
                                                                "Escape",     "Return",      "Tab",
                                                                "Backspace",  "Delete",      "LeftShift",
                                                                "RightShift", "LeftControl", "RightControl",
                                                                "LeftAlt",    "RightAlt",    "F1",
                                                                "F2",         "F3",          "F4",
                                                                "F5",         "F6",          "F7",
                                                                "F8",         "F9",          "F10",
                                                                "F11",        "F12"};

struct Alias {
    std::string_view name;
    KeyCode key;
};
constexpr std::array<Alias, 6> kAliases = {{{"Up", KeyCode::UpArrow},
                                            {"Down", KeyCode::DownArrow},
                                            {"Left", KeyCode::LeftArrow},
                                            {"Right", KeyCode::RightArrow},
                                            {"Enter", KeyCode::Return},
                                            {"Esc", KeyCode::Escape}}};

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // tolower is defined only for EOF and values that fit an unsigned char, so a negative char
        // has to be converted first.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
    const int i = static_cast<int>(key);
    // Count, or a number cast from outside the enum, gives "None" instead of reading past the
    // table.
    if (i < 0 || i >= kKeyCodeCount) return "None";
    return kNames[static_cast<size_t>(i)];
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
    // The ten Alpha codes are consecutive, so a lone digit is an offset from the first: "7" gives
    // Alpha0 + 7, which is Alpha7.
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
    // Starts at 1 to leave out "None", which therefore gives nullopt like an unknown word.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        if (EqualsNoCase(kNames[static_cast<size_t>(i)], name)) return static_cast<KeyCode>(i);
    }
    // Reached only when no full name matched, so an alias cannot hide a key's own name.
    for (const Alias& alias : kAliases) {
        if (EqualsNoCase(alias.name, name)) return alias.key;
    }
    return std::nullopt;
}

}  // namespace engine
