#pragma once

#include <optional>
#include <string>
#include <string_view>

// Text resources shipped with the game: "Json/Levels" is the file content/Json/Levels.json.
class Resources {
public:
    // Folder the resource names are relative to; the source tree's content/ until set.
    static void SetRoot(std::string folder);
    static const std::string& Root();

    // The resource's text, or nothing when the file is missing or unreadable.
    static std::optional<std::string> LoadText(std::string_view name);
};
