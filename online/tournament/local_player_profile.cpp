/*
 * Gathers the local player's name, region, body type and worn items from the preferences, the
 * device and two data managers, either of which may be absent.
 */
#include "online/tournament/local_player_profile.h"

#include "core/progress/item_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/device_info.h"

PlayerProfile LocalPlayerProfile() {
    PlayerProfile profile;
    profile.Name = PlayerPrefsHelper::PlayerName();
    profile.Flag = engine::DeviceInfo::Region();
    const LocalDataManager* store = LocalDataManager::Instance();
    // Without a store the player counts as male, the same as body type 0.
    profile.IsMale = store == nullptr || store->SelectedBodyType() == 0;
    if (const ItemDataManager* items = ItemDataManager::Instance()) {
        const auto& worn = items->GetPlayerWornItems();
        profile.Items = std::vector<int>(worn.begin(), worn.end());
    }
    return profile;
}
