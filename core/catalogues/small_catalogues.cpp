/*
 * Loads the theme, notification and product catalogues from JSON resources and answers look-ups in
 * the first two. Each ReadJson overload takes a root object, fetches its named list through List
 * and appends one entry per element. Theme and notification look-ups use the enumeration value as
 * a position in that list, so the order of the elements in the JSON decides which entry a value
 * gets.
 */
#include "core/catalogues/small_catalogues.h"

#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "engine/base/log.h"

using json_read::Json;

LevelThemeSO LevelThemeSO::Load() {
    return JsonHelpers::GetDataFromJsonJson<LevelThemeSO>("Themes", LevelThemeSO{});
}

// The entry's own Theme field is not compared: City (4) returns ThemeInfos[4] whatever that entry
// says. The list therefore has to follow the enumeration, including an entry for Null at position
// 0. The pointer refers into ThemeInfos and lasts only while that vector is unchanged.
const LevelThemeSO::ThemeInfo* LevelThemeSO::GetCorrectThemeInfo(Theme theme) const {
    const int value = static_cast<int>(theme);
    if (value >= 0 && value < static_cast<int>(ThemeInfos.size()))
        return &ThemeInfos[static_cast<std::size_t>(value)];
    engine::Log::Error(
        "The list is missing a theme so cannot return theme: " + std::string(ThemeName(theme)) +
        " there are total of " + std::to_string(ThemeInfos.size()) +
        " themes and you are trying to get theme number: " + std::to_string(value));
    // With fewer than two entries there is no entry 1 to fall back on, so callers must handle
    // nullptr.
    return ThemeInfos.size() > 1 ? &ThemeInfos[1] : nullptr;
}

// The alpha of the theme's colour is ignored, so a faded element keeps its transparency when
// recoloured. Without an entry the original colour is returned whole.
engine::Color LevelThemeSO::GetFrameColorForTheme(Theme theme, engine::Color originalColor) const {
    const ThemeInfo* info = GetCorrectThemeInfo(theme);
    if (!info) return originalColor;
    return {info->ThemeColorFrame.r, info->ThemeColorFrame.g, info->ThemeColorFrame.b, originalColor.a};
}

engine::Color LevelThemeSO::GetBackgroundColorForTheme(Theme theme, engine::Color originalColor) const {
    const ThemeInfo* info = GetCorrectThemeInfo(theme);
    if (!info) return originalColor;
    return {info->ThemeColorBackGround.r, info->ThemeColorBackGround.g, info->ThemeColorBackGround.b,
            originalColor.a};
}

// Empty both when no entry could be found and when the entry has no sprite text.
std::string LevelThemeSO::GetThemeSprite(Theme theme) const {
    const ThemeInfo* info = GetCorrectThemeInfo(theme);
    return info ? info->ThemeSprite : std::string();
}

// Fields are copied one by one onto a fresh object, which also leaves isLevelUp false. A new
// template field must be added here or the copies will lose it.
Notification Notification::GetCopy() const {
    Notification copy;
    copy.NotificationUI = NotificationUI;
    copy.NotificationVisibleAfterFinishing = NotificationVisibleAfterFinishing;
    copy.NotificationSliderSpeedMax = NotificationSliderSpeedMax;
    copy.GeneralTextString = GeneralTextString;
    return copy;
}

NotificationDataSO NotificationDataSO::Load() {
    return JsonHelpers::GetDataFromJsonJson<NotificationDataSO>("Notifications", NotificationDataSO{});
}

// LevelUp (0) takes the first template. Unlike the theme look-up, a value outside the list neither
// logs nor falls back to another entry.
const Notification* NotificationDataSO::GetNotificationDataAccordingToType(NotificationType type) const {
    const int at = static_cast<int>(type);
    if (at < 0 || at >= static_cast<int>(NotificationData.size())) return nullptr;
    return &NotificationData[static_cast<std::size_t>(at)];
}

std::vector<IapInfo> IapInfo::LoadAll() {
    return JsonHelpers::GetDataFromJsonJson<std::vector<IapInfo>>("Products", std::vector<IapInfo>{});
}

namespace {

std::string TextOrEmpty(const Json& j) {
    return json_read::NullableString(j).value_or("");
}

// Returns a reference into j, so the result must not outlive it. A missing member and one that is
// not an array throw the same error, for example "Products is not a list"; an empty array is
// accepted.
const Json& List(const Json& j, const char* name) {
    json_read::RequireObject(j);
    const Json* list = json_read::FindMember(j, name);
    if (!list || !list->is_array()) throw json_read::ReadError(std::string(name) + " is not a list");
    return *list;
}

}  // namespace

bool ReadJson(std::string_view text, LevelThemeSO& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        // Themes are appended to whatever out already holds, so pass an empty object to get just
        // this text's entries. An error in a later element leaves the earlier ones in place.
        for (const Json& e : List(j, "ThemeInfos")) {
            json_read::RequireObject(e);
            LevelThemeSO::ThemeInfo info;
            json_read::Member(e, "ThemeName", info.ThemeName, TextOrEmpty);
            if (const Json* m = json_read::FindMember(e, "Theme"))
                info.Theme = static_cast<Theme>(json_read::Enum(*m, kThemeNames));
            json_read::Member(e, "ThemeColorFrame", info.ThemeColorFrame, json_read::Color);
            json_read::Member(e, "ThemeColorBackGround", info.ThemeColorBackGround, json_read::Color);
            json_read::Member(e, "ThemeSprite", info.ThemeSprite, TextOrEmpty);
            out.ThemeInfos.push_back(info);
        }
    });
}

bool ReadJson(std::string_view text, NotificationDataSO& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        for (const Json& e : List(j, "NotificationData")) {
            json_read::RequireObject(e);
            // Just the four template members are read; the experience fields and isLevelUp keep
            // their defaults.
            Notification n;
            json_read::Member(e, "NotificationUI", n.NotificationUI, TextOrEmpty);
            json_read::Member(e, "NotificationVisibleAfterFinishing", n.NotificationVisibleAfterFinishing,
                              json_read::Float);
            json_read::Member(e, "NotificationSliderSpeedMax", n.NotificationSliderSpeedMax,
                              json_read::Float);
            json_read::Member(e, "GeneralTextString", n.GeneralTextString, TextOrEmpty);
            out.NotificationData.push_back(n);
        }
    });
}

bool ReadJson(std::string_view text, std::vector<IapInfo>& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        for (const Json& e : List(j, "Products")) {
            json_read::RequireObject(e);
            // Members absent from the JSON keep the class defaults: the name "Name", no currency
            // and amount 0.
            IapInfo p;
            json_read::Member(e, "Name", p.Name, TextOrEmpty);
            if (const Json* m = json_read::FindMember(e, "Currency")) {
                p.Currency = static_cast<Currency>(json_read::Enum(*m, kCurrencyNames));
            }
            json_read::Member(e, "Amount", p.Amount, json_read::Int);
            json_read::Member(e, "ProductID", p.ProductID, TextOrEmpty);
            out.push_back(p);
        }
    });
}
