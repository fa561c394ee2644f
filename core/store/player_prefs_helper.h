#pragma once

#include "core/catalogues/bike.h"

#include <string>
#include <string_view>

// Typed preference values with fixed keys and defaults. Truth values are stored as 1 and 0 and read as
// "equals 1"; reading a missing key gives the default and stores nothing.
class PlayerPrefsHelper {
public:
    static bool IsFirstStart() { return GetBool("firstStart", true); }
    static void SetIsFirstStart(bool v) { SetBool("firstStart", v); }
    static bool UseShadows() { return GetBool("highShadows", false); }
    static void SetUseShadows(bool v) { SetBool("highShadows", v); }
    // Whether "highShadows" exists at all.
    static bool IsUseShadowsSet();
    static bool IsGDPRShown() { return GetBool("gdprshown", false); }
    static void SetIsGDPRShown(bool v) { SetBool("gdprshown", v); }
    static bool PlayerHasAccessedAccountSettings() { return GetBool("apina2", false); }
    static void SetPlayerHasAccessedAccountSettings(bool v) { SetBool("apina2", v); }
    // Default: the first level of the levels resource, or 85 without a level manager.
    static int LastLevelOpened();
    static void SetLastLevelOpened(int index) { SetInt("lastLevel", index); }
    static bool HasSetName() { return GetBool("hasSetName", false); }
    static void SetHasSetName(bool v) { SetBool("hasSetName", v); }
    static Bike CurrentBike() {
        return static_cast<Bike>(GetInt("currentBike", static_cast<int>(Bike::Motocross)));
    }
    static void SetCurrentBike(Bike bike) { SetInt("currentBike", static_cast<int>(bike)); }
    // A fresh default name at each read while none is stored.
    static std::string PlayerName();
    static void SetPlayerName(std::string_view name) { SetString("PlayerName", name); }

    // "Player" followed by a random whole number from 999 to 9999.
    static std::string GetDefaultPlayerName();

    static bool GetBool(std::string_view key, bool defaultValue);
    static void SetBool(std::string_view key, bool value);
    static int GetInt(std::string_view key, int defaultValue);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetString(std::string_view key, std::string_view value);
};
