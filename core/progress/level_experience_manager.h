#pragma once

#include "core/catalogues/item_catalogue.h"
#include "core/helpers/saturating.h"
#include "engine/scene/singleton.h"

#include <string>
#include <string_view>
#include <vector>

// The authored table of player levels.
class PlayerLevelDataSO {
public:
    struct PlayerLevelInfo {
        int RequiredExperience = 0;  // XP needed inside the previous level to reach this one
        int AwardedCoins = 0;
        int AwardedGems = 0;
        ItemEquipmentSlot ItemReward = ItemEquipmentSlot::Head;
        int IdOfSlotItem = -1;  // -1: no item
    };

    std::vector<PlayerLevelInfo> PlayerLevels;  // entry n: reaching level n from n - 1; at least 3 entries
    int ExperienceNeedCap = 20000;
    int PlayerExperienceNeedAtStart = 2000;

    // The resource "Json/PlayerLevels".
    static PlayerLevelDataSO Load();

    // Entry lvl, or entry 2 past the table.
    PlayerLevelInfo GetLevelInfoAtLevel(int lvl) const;
    // XP needed to leave currentLevel; past the table ExperienceNeedCap + PlayerExperienceNeedAtStart.
    int GetNextLevelLevelRequirements(int currentLevel) const;
    int GetCoinReward(int lvl) const { return GetLevelInfoAtLevel(SaturatingAdd(lvl, 1)).AwardedCoins; }
    int GetGemReward(int lvl) const { return GetLevelInfoAtLevel(SaturatingAdd(lvl, 1)).AwardedGems; }
    bool HasItemRewardOnLevel(int lvl) const {
        return GetLevelInfoAtLevel(SaturatingAdd(lvl, 1)).IdOfSlotItem != -1;
    }
    ItemEquipmentSlot GetItemSlotOfAwardedItem(int lvl) const {
        return GetLevelInfoAtLevel(SaturatingAdd(lvl, 1)).ItemReward;
    }
    int GetIndexOfRewardItem(int lvl) const {
        return GetLevelInfoAtLevel(SaturatingAdd(lvl, 1)).IdOfSlotItem;
    }
};

bool ReadJson(std::string_view text, PlayerLevelDataSO& out, std::string& error);

// The player's experience level and the XP gathered inside it; awards with their level-ups and rewards.
class LevelExperienceManager {
public:
    static constexpr int kMaxTrickPointsPerLevel = 2000;

    static LevelExperienceManager* Instance() { return engine::Singleton<LevelExperienceManager>::Get(); }

    // The latest manager created is Instance.
    explicit LevelExperienceManager(::PlayerLevelDataSO table);
    LevelExperienceManager();  // with the shipped table
    ~LevelExperienceManager();
    LevelExperienceManager(const LevelExperienceManager&) = delete;
    LevelExperienceManager& operator=(const LevelExperienceManager&) = delete;

    void Start() { GetSavedDataFromLocalDataManager(); }

    // min(trick points of the run, 2000) + experiencePerStar per star.
    void LevelFinishedWithStars(int stars);
    void AddExperience(int amount, bool isFirst);
    int GetExperienceRequiredForNextLevel() const;
    int GetCurrentLevel() const { return currentLevel; }
    int GetCurrentExperience() const { return currentExperience; }
    void GetSavedDataFromLocalDataManager();
    void SaveExperience();
    void GetRewardsOnLevelUp();

    ::PlayerLevelDataSO PlayerLevelDataSO;
    int currentExperience = 0;
    int currentLevel = 1;
    int experiencePerStar = 250;
    int totalExp = 0;
    bool wasLevelUp = false;

private:
    int Requirement(int level);

    bool loggedBadRequirement_ = false;
};
