#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/app/preference_store.h"

namespace engine {

// The game's preference store as static functions. Backed by DefaultPreferencesFile() until
// UseFile() points it elsewhere (tests, or a --data-dir run). See PreferenceStore for the rules.
class Preferences {
public:
    static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
    static int GetInt(std::string_view key, int defaultValue = 0) {
        return Store().GetInt(key, defaultValue);
    }
    static float GetFloat(std::string_view key, float defaultValue = 0.0f) {
        return Store().GetFloat(key, defaultValue);
    }
    static std::string GetString(std::string_view key, std::string_view defaultValue = {}) {
        return Store().GetString(key, defaultValue);
    }
    static bool HasKey(std::string_view key) { return Store().HasKey(key); }
    static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
    static void DeleteAll() { Store().DeleteAll(); }
    static bool Save() { return Store().Save(); }

    // Drops the current store (unsaved changes are lost) and loads file instead.
    static void UseFile(const std::filesystem::path& file);
    static std::filesystem::path File() { return Store().File(); }
    static PreferenceStore& Store();
};

}  // namespace engine
