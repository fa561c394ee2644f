#pragma once

#include "core/catalogues/currency.h"
#include "core/catalogues/level_data.h"
#include "engine/base/color.h"

#include <string>
#include <string_view>
#include <vector>

enum class NotificationType : int { LevelUp = 0 };

// Colours and picture of each level theme; the entry at position i describes Theme i.
class LevelThemeSO {
public:
    struct ThemeInfo {
        std::string ThemeName;
        ::Theme Theme = ::Theme::Null;
        engine::Color ThemeColorFrame;
        engine::Color ThemeColorBackGround;
        std::string ThemeSprite;
    };

    std::vector<ThemeInfo> ThemeInfos;

    // The resource "Json/Themes".
    static LevelThemeSO Load();

    // The theme's frame colour with the alpha of originalColor.
    engine::Color GetFrameColorForTheme(Theme theme, engine::Color originalColor) const;
    engine::Color GetBackgroundColorForTheme(Theme theme, engine::Color originalColor) const;
    std::string GetThemeSprite(Theme theme) const;
    // A theme past the table logs an error and gives entry 1.
    const ThemeInfo* GetCorrectThemeInfo(Theme theme) const;
    void ChangeColorsRuntime() {}
};

// A pop-up of the notification centre; the catalogue holds one template per NotificationType.
struct Notification {
    std::string NotificationUI;                   // the pop-up's interface object
    float NotificationVisibleAfterFinishing = 0;  // s
    float NotificationSliderSpeedMax = 0;
    std::string GeneralTextString;
    int StartExperience = 0, StartLevel = 0, EndExperience = 0, EndLevel = 0, ExperienceNeed = 0,
        TotalGainedExperience = 0;
    bool isLevelUp = false;

    // The interface object, both floats and the text; the experience fields start at 0.
    Notification GetCopy() const;
};

class NotificationDataSO {
public:
    std::vector<Notification> NotificationData;

    // The resource "Json/Notifications".
    static NotificationDataSO Load();

    // nullptr for a type without a template.
    const Notification* GetNotificationDataAccordingToType(NotificationType type) const;
};

// One in-app product (a gem pack; Amount 0 is the remove-advertisements product).
class IapInfo {
public:
    std::string Name = "Name";
    ::Currency Currency = ::Currency::None;
    int Amount = 0;
    std::string ProductID;

    const std::string& GetName() const { return Name; }
    ::Currency GetCurrency() const { return Currency; }
    int GetAmount() const { return Amount; }
    const std::string& GetProductID() const { return ProductID; }

    // Every product of the resource "Json/Products".
    static std::vector<IapInfo> LoadAll();
};

bool ReadJson(std::string_view text, LevelThemeSO& out, std::string& error);
bool ReadJson(std::string_view text, NotificationDataSO& out, std::string& error);
bool ReadJson(std::string_view text, std::vector<IapInfo>& out, std::string& error);
