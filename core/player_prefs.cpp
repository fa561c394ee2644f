/*
 * Keeps preferences in one map in memory, each value either an int or a string. A getter finds a
 * value only under the type it was stored with; for the other type it returns the caller's
 * default, as for a missing key.
 */
#include "core/player_prefs.h"

#include <map>
#include <string>
#include <variant>

namespace {

// std::less<> lets find take a string_view without building a std::string.
std::map<std::string, std::variant<int, std::string>, std::less<>>& Store() {
    static std::map<std::string, std::variant<int, std::string>, std::less<>> store;
    return store;
}

}  // namespace

bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().find(key) != Store().end();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    auto it = Store().find(key);
    if (it == Store().end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    // Replaces the type as well as the value: after this, GetString on the same key gives its
    // default.
    Store()[std::string(key)] = value;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    auto it = Store().find(key);
    if (it == Store().end() || !std::holds_alternative<std::string>(it->second))
        return std::string(defaultValue);
    return std::get<std::string>(it->second);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Store()[std::string(key)] = std::string(value);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    auto it = Store().find(key);
    if (it != Store().end()) Store().erase(it);
}
