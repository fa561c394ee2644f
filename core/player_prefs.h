#pragma once

#include <string>
#include <string_view>

// The game's view of the engine's preference store (small settings kept between runs).
class PlayerPrefs {
public:
    static bool HasKey(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
};
