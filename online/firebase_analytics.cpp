#include "online/firebase_analytics.h"

#include "core/progress/level_data_manager.h"
#include "online/analytics_log.h"
#include "online/firebase_db.h"

namespace {
std::string LevelValue(const std::string& levelCode, bool isSecondRound) {
    return isSecondRound ? levelCode + "_v2" : levelCode;
}

void EventAndStatistic(std::string_view name, const std::string& value) {
    FirebaseAnalytics::LogEvent(name, FirebaseAnalytics::kCategory, value);
    FirebaseDb::SetDatabaseStatistics(std::string(name), "level", false, value);
}
}  // namespace

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view category, std::string_view value) {
    AnalyticsLog::Append("event", {std::string(name), std::string(category), std::string(value)});
}

void FirebaseAnalytics::SetLevelStarted(const std::string& levelCode, bool isSecondRound) {
    EventAndStatistic("level_started", LevelValue(levelCode, isSecondRound));
}

void FirebaseAnalytics::SetLevelFinished(const std::string& levelCode, bool isSecondRound) {
    EventAndStatistic("level_finished", LevelValue(levelCode, isSecondRound));
}

void FirebaseAnalytics::SetLevelFailed(const std::string& levelCode, bool isSecondRound) {
    LogEvent("level_failed", kCategory, LevelValue(levelCode, isSecondRound));
}

void FirebaseAnalytics::SetCheckPointReached(int levelIndex, int count, bool isSecondRound) {
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (isSecondRound || levels == nullptr) return;
    const int order = levels->GetLevelOrderNumber(levelIndex);
    if (order > 50) return;
    LogEvent("checkpoint_reached_" + std::to_string(order / 25), kCategory,
             levels->GetAnalyticsLevelCode(levelIndex) + "_" + std::to_string(count));
}

void FirebaseAnalytics::SetTournamentLevelFinished(int level, int round, bool won) {
    EventAndStatistic(won ? "tournament_finished" : "tournament_failed",
                      std::to_string(level) + "_" + std::to_string(round));
}

void FirebaseAnalytics::SetLevelSkipped(const std::string& levelCode, bool isSecondRound) {
    LogEvent("level_skipped", kCategory, LevelValue(levelCode, isSecondRound));
}
