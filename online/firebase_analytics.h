#pragma once

#include <string>
#include <string_view>

// Gameplay and economy moments as analytics events: event name = the category, one parameter named
// after the moment with its value, all three lower-cased (a second-round level start is "gameplay" with
// "level_started" = "<code>_v2"). Events are sent only once the online client is ready (otherwise
// dropped); the level and tournament starts and finishes are also mirrored as statistics, which have
// their own gate (FirebaseDb::SetDatabaseStatistics).
class FirebaseAnalytics {
public:
    static constexpr std::string_view CATEGORY_Gameplay = "Gameplay";
    static constexpr std::string_view CATEGORY_Economy = "Economy";
    static constexpr std::string_view CATEGORY_Performance = "Performance";

    // "lvl_", then "v2_" for a second-round level, then the code padded on the left with "0" to four
    // characters (12 gives lvl_0012; 12B in the second round lvl_v2_012B).
    static std::string GetLevelCodeString(const std::string& levelCode, bool isSecondRound);

    static void SetLevelStarted(const std::string& levelCode, bool isSecondRound);
    static void SetLevelFinished(const std::string& levelCode, bool isSecondRound);
    static void SetLevelFailed(const std::string& levelCode, bool isSecondRound);
    static void SetLevelSkipped(const std::string& levelCode, bool isSecondRound);
    // "checkpoint_reached_<order / 25>" with "<analytics code>_<count>"; nothing for a second-round level,
    // without level data, or for an order number above 50.
    static void SetCheckPointReached(int levelIndex, int checkPointIndex, bool isSecondRound);
    // "<level>_<round>", also a statistic.
    static void SetTournamentLevelStarted(int level, int round);
    // "tournament_finished" when won, else "tournament_failed", with "<level>_<round>"; also a statistic.
    static void SetTournamentLevelFinished(int level, int round, bool result);
    static void SetCustomizeItemPurchased(const std::string& name);
    static void SetBikePurchased(const std::string& name);
    static void SetTestDriveAdWatched(const std::string& name);

    // One event in the sink, when the online client is ready.
    static void SetAnalyticsEvent(std::string_view eventName, std::string_view parameterName,
                                  std::string_view parameterValue);
    static void SetAnalyticsEvent(std::string_view eventName, std::string_view parameterName,
                                  int parameterValue);
};
