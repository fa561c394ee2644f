/*
 * Reads and writes integers and strings by key through engine::Preferences, with truth values laid
 * over the integer calls. The inline accessors of the class go through these helpers, while the
 * defaults that depend on more than a constant, for the last level and the player name, are worked
 * out here.
 */
#include "core/store/player_prefs_helper.h"

#include "core/progress/level_data_manager.h"
#include "engine/app/preferences.h"
#include "engine/base/random.h"

bool PlayerPrefsHelper::IsUseShadowsSet() {
    return engine::Preferences::HasKey("highShadows");
}

int PlayerPrefsHelper::LastLevelOpened() {
    const LevelDataManager* levels = LevelDataManager::Instance();
    // Worked out before the lookup, so the level manager is consulted even when "lastLevel" is
    // stored.
    const int fallback = levels && levels->HasLevels() ? levels->GetFirstLevelIndex() : 85;
    return GetInt("lastLevel", fallback);
}

std::string PlayerPrefsHelper::PlayerName() {
    // A name is generated only when none is stored, so reading a stored one draws no random
    // number.
    if (engine::Preferences::HasKey("PlayerName")) return GetString("PlayerName", "");
    return GetDefaultPlayerName();
}

std::string PlayerPrefsHelper::GetDefaultPlayerName() {
    return "Player" + std::to_string(engine::Random::Range(999, 10000));
}

bool PlayerPrefsHelper::GetBool(std::string_view key, bool defaultValue) {
    return engine::Preferences::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void PlayerPrefsHelper::SetBool(std::string_view key, bool value) {
    engine::Preferences::SetInt(key, value ? 1 : 0);
}

int PlayerPrefsHelper::GetInt(std::string_view key, int defaultValue) {
    return engine::Preferences::GetInt(key, defaultValue);
}

void PlayerPrefsHelper::SetInt(std::string_view key, int value) {
    engine::Preferences::SetInt(key, value);
}

std::string PlayerPrefsHelper::GetString(std::string_view key, std::string_view defaultValue) {
    return engine::Preferences::GetString(key, defaultValue);
}

void PlayerPrefsHelper::SetString(std::string_view key, std::string_view value) {
    engine::Preferences::SetString(key, value);
}
