#pragma once

#include <string>

// The menus' purchase reports to analytics, in the "Economy" category.
namespace EconomyAnalytics {

void SetCustomizeItemPurchased(const std::string& itemName);
void SetBikePurchased(const std::string& bikeName);
void SetTestDriveAdWatched(const std::string& bikeName);

}  // namespace EconomyAnalytics
