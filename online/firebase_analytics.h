#pragma once

#include <string>
#include <string_view>

// Analytics reports of the level runtime. Each report is one "event" line in the local analytics log
// (name, category, value); the reports that also count as statistics go through FirebaseDb.
class FirebaseAnalytics {
public:
    static constexpr std::string_view kCategory = "Gameplay";

    // "level_started" with the level code ("_v2" appended for a second-round level), also a statistic.
    static void SetLevelStarted(const std::string& levelCode, bool isSecondRound);
    // "level_finished", as above.
    static void SetLevelFinished(const std::string& levelCode, bool isSecondRound);
    // "level_failed"; no statistic.
    static void SetLevelFailed(const std::string& levelCode, bool isSecondRound);
    // "checkpoint_reached_<order / 25>" with "<analytics code>_<count>"; nothing for a second-round level,
    // without level data, or for an order number above 50.
    static void SetCheckPointReached(int levelIndex, int count, bool isSecondRound);
    // "tournament_finished" when won, else "tournament_failed", with "<level>_<round>"; also a statistic.
    static void SetTournamentLevelFinished(int level, int round, bool won);
    // "level_skipped"; no statistic.
    static void SetLevelSkipped(const std::string& levelCode, bool isSecondRound);

    // One analytics event line.
    static void LogEvent(std::string_view name, std::string_view category, std::string_view value);
};
