/*
 * Each function sends one event through FirebaseAnalytics::LogEvent, with its own fixed event
 * name, the shared category and the name it was given.
 */
#include "menus/dialogs/economy_analytics.h"

#include "online/firebase_analytics.h"

namespace EconomyAnalytics {

void SetCustomizeItemPurchased(const std::string& itemName) {
    FirebaseAnalytics::LogEvent("item_bought", "Economy", itemName);
}

void SetBikePurchased(const std::string& bikeName) {
    FirebaseAnalytics::LogEvent("bike_bought", "Economy", bikeName);
}

void SetTestDriveAdWatched(const std::string& bikeName) {
    FirebaseAnalytics::LogEvent("test_drive_watched", "Economy", bikeName);
}

}  // namespace EconomyAnalytics
