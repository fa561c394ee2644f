/*
 * Turns game happenings into lower-case analytics events and, for some of them, a statistic as
 * well. The setters build a value string and pass it through Gameplay or Economy to
 * SetAnalyticsEvent, which appends to AnalyticsSink once Firebase is initialized. Level starts and
 * finishes and the tournament calls also go through Statistic to FirebaseDb, a separate path from
 * the sink. The two paths spell a level differently: the event carries the code with a "_v2"
 * suffix in the second round, the statistic the padded form of GetLevelCodeString.
 */
#include "online/firebase_analytics.h"

#include <algorithm>
#include <cctype>

#include "core/progress/level_data_manager.h"
#include "online/analytics_sink.h"
#include "online/firebase_common.h"
#include "online/firebase_db.h"

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 may be. Event, parameter and value all pass through here, so names
// differing in case alone merge.
std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string Suffixed(const std::string& levelCode, bool isSecondRound) {
    return isSecondRound ? levelCode + "_v2" : levelCode;
}

void Gameplay(std::string_view name, const std::string& value) {
    FirebaseAnalytics::SetAnalyticsEvent(FirebaseAnalytics::CATEGORY_Gameplay, name, value);
}

void Economy(std::string_view name, const std::string& value) {
    FirebaseAnalytics::SetAnalyticsEvent(FirebaseAnalytics::CATEGORY_Economy, name, value);
}

void Statistic(std::string_view name, const std::string& paramName) {
    FirebaseDb::SetDatabaseStatistics(std::string(name), paramName, true, std::string());
}

}  // namespace

// Pads to four characters and puts the round before the code: "12" gives "lvl_0012", in the second
// round "lvl_v2_0012". Codes of four or more characters are not padded.
std::string FirebaseAnalytics::GetLevelCodeString(const std::string& levelCode, bool isSecondRound) {
    std::string padded = levelCode;
    if (padded.size() < 4) padded.insert(0, 4 - padded.size(), '0');
    return std::string("lvl_") + (isSecondRound ? "v2_" : "") + padded;
}

void FirebaseAnalytics::SetAnalyticsEvent(std::string_view eventName, std::string_view parameterName,
                                          std::string_view parameterValue) {
    // Before Firebase is initialized events are dropped, not queued.
    if (!FirebaseCommon::IsInitialized()) return;
    AnalyticsSink::Append(Lower(eventName), Lower(parameterName), Lower(parameterValue));
}

void FirebaseAnalytics::SetAnalyticsEvent(std::string_view eventName, std::string_view parameterName,
                                          int parameterValue) {
    SetAnalyticsEvent(eventName, parameterName, std::to_string(parameterValue));
}

void FirebaseAnalytics::SetLevelStarted(const std::string& levelCode, bool isSecondRound) {
    Gameplay("level_started", Suffixed(levelCode, isSecondRound));
    Statistic("level_started", GetLevelCodeString(levelCode, isSecondRound));
}

void FirebaseAnalytics::SetLevelFinished(const std::string& levelCode, bool isSecondRound) {
    Gameplay("level_finished", Suffixed(levelCode, isSecondRound));
    Statistic("level_finished", GetLevelCodeString(levelCode, isSecondRound));
}

void FirebaseAnalytics::SetLevelFailed(const std::string& levelCode, bool isSecondRound) {
    Gameplay("level_failed", Suffixed(levelCode, isSecondRound));
}

void FirebaseAnalytics::SetLevelSkipped(const std::string& levelCode, bool isSecondRound) {
    Gameplay("level_skipped", Suffixed(levelCode, isSecondRound));
}

void FirebaseAnalytics::SetCheckPointReached(int levelIndex, int checkPointIndex, bool isSecondRound) {
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr || isSecondRound) return;
    const int order = levels->GetLevelOrderNumber(levelIndex);
    if (order > 50) return;
    // Integer division groups by 25: orders 0 to 24 report checkpoint_reached_0, 25 to 49
    // checkpoint_reached_1 and 50 checkpoint_reached_2. Higher orders have returned above.
    Gameplay("checkpoint_reached_" + std::to_string(order / 25),
             levels->GetAnalyticsLevelCode(levelIndex) + "_" + std::to_string(checkPointIndex));
}

void FirebaseAnalytics::SetTournamentLevelStarted(int level, int round) {
    // Level 5 in round 2 gives "5_2", the same text for the event and the statistic.
    const std::string value = std::to_string(level) + "_" + std::to_string(round);
    Gameplay("tournament_started", value);
    Statistic("tournament_started", value);
}

void FirebaseAnalytics::SetTournamentLevelFinished(int level, int round, bool result) {
    const std::string value = std::to_string(level) + "_" + std::to_string(round);
    const char* name = result ? "tournament_finished" : "tournament_failed";
    Gameplay(name, value);
    Statistic(name, value);
}

void FirebaseAnalytics::SetCustomizeItemPurchased(const std::string& name) {
    Economy("item_bought", name);
}

void FirebaseAnalytics::SetBikePurchased(const std::string& name) {
    Economy("bike_bought", name);
}

void FirebaseAnalytics::SetTestDriveAdWatched(const std::string& name) {
    Economy("test_drive_watched", name);
}
