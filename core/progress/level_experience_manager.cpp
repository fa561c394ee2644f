/*
 * Turns finished levels into experience, level-ups, coins and gems, driven by a level table read
 * from JSON. LevelFinishedWithStars works out an amount and hands it to AddExperience, which pays
 * for level-ups out of it, reports to the menu if there is one and saves. Level and experience
 * live in memory between calls, so the saved values must be fetched before the first award;
 * otherwise it builds on level 1 with 0 experience and saves that over the stored progress.
 */
#include "core/progress/level_experience_manager.h"

#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "core/hooks/level_hooks.h"
#include "core/hooks/main_menu_hooks.h"
#include "core/store/local_data_manager.h"
#include "engine/base/log.h"

#include <algorithm>

PlayerLevelDataSO PlayerLevelDataSO::Load() {
    return JsonHelpers::GetDataFromJsonJson<PlayerLevelDataSO>("PlayerLevels", PlayerLevelDataSO{});
}

PlayerLevelDataSO::PlayerLevelInfo PlayerLevelDataSO::GetLevelInfoAtLevel(int lvl) const {
    if (lvl >= 0 && lvl < static_cast<int>(PlayerLevels.size()))
        return PlayerLevels[static_cast<std::size_t>(lvl)];
    // Entry 2 also stands in for a negative lvl. A table of fewer than 3 entries gives the default
    // info instead: no coins, no gems, no item.
    if (PlayerLevels.size() > 2) return PlayerLevels[2];
    return {};
}

int PlayerLevelDataSO::GetNextLevelLevelRequirements(int currentLevel) const {
    const int next = SaturatingAdd(currentLevel, 1);
    // The cost of leaving a level is stored with the level it leads to. With 10 entries, level 8
    // reads entry 9, while level 9 falls through to 20000 + 2000 = 22000 under the default
    // settings.
    if (next >= 0 && next < static_cast<int>(PlayerLevels.size())) {
        return PlayerLevels[static_cast<std::size_t>(next)].RequiredExperience;
    }
    return SaturatingAdd(ExperienceNeedCap, PlayerExperienceNeedAtStart);
}

bool ReadJson(std::string_view text, PlayerLevelDataSO& out, std::string& error) {
    return json_read::Run(text, error, [&](const json_read::Json& j) {
        json_read::RequireObject(j);
        json_read::Member(j, "ExperienceNeedCap", out.ExperienceNeedCap, json_read::Int);
        json_read::Member(j, "PlayerExperienceNeedAtStart", out.PlayerExperienceNeedAtStart, json_read::Int);
        if (const json_read::Json* levels = json_read::FindMember(j, "PlayerLevels")) {
            for (const json_read::Json& e : *levels) {
                json_read::RequireObject(e);
                PlayerLevelDataSO::PlayerLevelInfo info;
                json_read::Member(e, "RequiredExperience", info.RequiredExperience, json_read::Int);
                json_read::Member(e, "AwardedCoins", info.AwardedCoins, json_read::Int);
                json_read::Member(e, "AwardedGems", info.AwardedGems, json_read::Int);
                // The name's position in kItemSlotNames is cast to the enum, so both must keep the
                // same order.
                if (const json_read::Json* m = json_read::FindMember(e, "ItemReward")) {
                    info.ItemReward = static_cast<ItemEquipmentSlot>(json_read::Enum(*m, kItemSlotNames));
                }
                json_read::Member(e, "IdOfSlotItem", info.IdOfSlotItem, json_read::Int);
                out.PlayerLevels.push_back(info);
            }
        }
    });
}

// The leading :: is needed because inside the class the plain name means the member.
LevelExperienceManager::LevelExperienceManager(::PlayerLevelDataSO table)
    : PlayerLevelDataSO(std::move(table)) {
    engine::Singleton<LevelExperienceManager>::Set(this);
}

LevelExperienceManager::LevelExperienceManager() : LevelExperienceManager(PlayerLevelDataSO::Load()) {}

LevelExperienceManager::~LevelExperienceManager() {
    engine::Singleton<LevelExperienceManager>::Release(this);
}

void LevelExperienceManager::LevelFinishedWithStars(int stars) {
    // Only the trick points are capped: 2600 points and 3 stars give 2000 + 750 = 2750.
    const int points = LevelHooks::Current().GainedPointsTotal();
    AddExperience(SaturatingAdd(std::min(points, kMaxTrickPointsPerLevel),
                                SaturatingMultiply(stars, experiencePerStar)),
                  true);
}

int LevelExperienceManager::GetExperienceRequiredForNextLevel() const {
    return PlayerLevelDataSO.GetNextLevelLevelRequirements(currentLevel);
}

int LevelExperienceManager::Requirement(int level) {
    const int need = PlayerLevelDataSO.GetNextLevelLevelRequirements(level);
    if (need > 0) return need;
    // A requirement of 0 or less would level up for ever; count it as 1.
    if (!loggedBadRequirement_) {
        engine::Log::Error("Player level " + std::to_string(SaturatingAdd(level, 1)) + " requires " +
                           std::to_string(need) + " experience; using 1");
        // The level-up loop can come here many times in one award, so a manager logs this once.
        loggedBadRequirement_ = true;
    }
    return 1;
}

void LevelExperienceManager::AddExperience(int amount, bool isFirst) {
    // Leaves before anything changes, so test runs touch neither the totals nor the save.
    if (LevelHooks::Current().IsTestMode()) return;
    if (isFirst) {
        totalExp = amount;
        wasLevelUp = false;
    }
    // Summed in 64 bits, as a large award on top of the current experience could overflow an int.
    long long sum = static_cast<long long>(currentExperience) + amount;
    // The requirement is read again after each level-up. With 4250 at level 1 and needs of 2000
    // and then 2500, one level is gained and 2250 stays.
    for (int need = Requirement(currentLevel); sum >= need; need = Requirement(currentLevel)) {
        // Must run before currentLevel grows: the reward lookup adds 1 itself, so afterwards it
        // would pay for the level after the one reached.
        GetRewardsOnLevelUp();
        wasLevelUp = true;
        sum -= need;
        currentExperience = 0;
        currentLevel = SaturatingAdd(currentLevel, 1);
    }
    currentExperience = static_cast<int>(sum);
    MainMenuHooks& menu = MainMenuHooks::Current();
    if (menu.HasNotificationCenter()) {
        menu.AddExperienceNotification(0, currentExperience, currentLevel, wasLevelUp, totalExp);
    }
    if (menu.HasMainMenu()) menu.UpdatePlayerInformationHolder();
    SaveExperience();
}

void LevelExperienceManager::GetSavedDataFromLocalDataManager() {
    const LocalDataManager* store = LocalDataManager::Instance();
    if (!store) return;
    currentExperience = store->PlayerExperience();
    currentLevel = store->PlayerLevel();
}

void LevelExperienceManager::SaveExperience() {
    LocalDataManager* store = LocalDataManager::Instance();
    if (!store) return;
    store->SetPlayerExperience(currentExperience);
    store->SetPlayerLevel(currentLevel);
}

void LevelExperienceManager::GetRewardsOnLevelUp() {
    LocalDataManager* store = LocalDataManager::Instance();
    if (!store) return;
    store->SetCoins(SaturatingAdd(store->Coins(), PlayerLevelDataSO.GetCoinReward(currentLevel)));
    store->SetGems(SaturatingAdd(store->Gems(), PlayerLevelDataSO.GetGemReward(currentLevel)));
}
