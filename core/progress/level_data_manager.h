#pragma once

#include "core/catalogues/level_data.h"
#include "engine/scene/singleton.h"

#include <optional>
#include <unordered_map>
#include <vector>

enum class LevelSelectFilter : int {
    NoFilter = 0,
    LevelCompletion = 1,
    LevelStars = 2,
    SecretCollectibles = 3
};

// Level records of both rounds arranged into the main sequence with its bonus levels, and the player's
// stars, best times and open levels. Stars and times live in the save store, the skip mark in preferences.
class LevelDataManager {
public:
    static constexpr int SecondRoundLevelIndexOffset = 1000000;
    static constexpr float kNoTime = 999999.0f;
    static constexpr const char* playerPrefsSkipIndexKey = "SkipLevelIndex";

    static LevelDataManager* Instance() { return engine::Singleton<LevelDataManager>::Get(); }

    // Becomes Instance unless one is live, and builds the lists from the levels resource.
    LevelDataManager();
    // The same from given first-round records (and an independent copy of them for the second round).
    LevelDataManager(std::vector<LevelData> firstRound, std::vector<LevelData> copy);
    ~LevelDataManager();
    LevelDataManager(const LevelDataManager&) = delete;
    LevelDataManager& operator=(const LevelDataManager&) = delete;

    // First frame: the highest open order number (which also loads the star arrays).
    void Start() { GetHighestOpenOrderNumber(); }

    bool HasLevels() const { return !_allLevels.empty(); }
    bool HasLevel(int index) const { return _levelIndexes.count(index) != 0; }

    // The record of a level of either round; nullptr for an index without one.
    const LevelData* GetLevelData(int index) const;
    bool GetIsBonusLevel(int index) const;
    std::string GetLevelName(int index) const;
    ::Theme GetTheme(int index) const;
    ::Difficulty GetDifficulty(int index) const;
    float GetTargetTimeFor2Stars(int index) const;
    float GetTargetTimeFor3Stars(int index) const;
    int GetGemReward(int index) const;
    SecondRoundLevelMissions GetMissions(int index) const;
    int GetLevelOrderNumber(int index) const;
    std::string GetLevelCode(int index) const;
    std::string GetAnalyticsLevelCode(int index) const;

    const std::vector<LevelData>& Levels() const { return _allLevels; }
    const std::vector<const LevelData*>& NormalLevels() const { return _normalLevels; }
    // Parallel to NormalLevels: the bonus level following the normal level at each position, or nullptr.
    const std::vector<const LevelData*>& BonusLevels() const { return _bonusLevels; }

    static bool IsSecondRoundLevel(int index) { return index > 999999; }
    int GetFirstLevelIndex() const;
    bool IsFirstBonusLevel(int index) const;
    int GetIndexFromOrderNumber(int order) const;
    int GetIndexOfBonusLevel(int index) const;
    int GetAmountOfSecretCollectiblesInLevel(int levelIndex) const;
    int GetTotalAmountOfSecretCollectibles() const;

    int GetStarsFromLevel(int index);
    void SetStarsFromLevel(int index, int stars);
    int GetAmountOfLevelsCompleted();
    float GetBestLevelTime(int index);
    void SetNewBestLevelTime(int index, float time);
    bool IsLevelLocked(int index) const;
    // Recomputes the highest open order number from the skip mark and the stored stars.
    void GetHighestOpenOrderNumber();
    int GetHighestOpenLevelNumber() const { return _highestOpenLevelOrderNumber; }
    void SkipLevelWithIndex(int index);
    void UnlockAllLevels();
    int GetNextMainLevelIndexFromIndex(int index, LevelSelectFilter filter);
    int GetPreviousMainLevelIndexFromIndex(int index, LevelSelectFilter filter);
    std::vector<const LevelData*> GetLevelDataAccordingToFilter(LevelSelectFilter filter);

    // At least minLength elements: a missing array gives minLength zeros, a shorter one is padded with
    // defaultValue, a long enough one is returned as it is.
    template <class T>
    static std::vector<T> FormatArray(const std::optional<std::vector<T>>& array, std::size_t minLength,
                                      T defaultValue) {
        if (!array) return std::vector<T>(minLength, T{});
        if (array->size() >= minLength) return *array;
        std::vector<T> out = *array;
        out.resize(minLength, defaultValue);
        return out;
    }

    int _highestOpenLevelOrderNumber = -1;

private:
    void Build(std::vector<LevelData> firstRound, std::vector<LevelData> copy);
    void LoadStars();
    void LoadTimes();
    bool MatchesFilter(const LevelData& level, LevelSelectFilter filter);

    std::vector<LevelData> _allLevels;
    std::vector<const LevelData*> _normalLevels;
    std::vector<const LevelData*> _bonusLevels;
    std::unordered_map<int, int> _levelIndexes;      // index to OrderNumber
    std::unordered_map<int, std::size_t> _recordAt;  // index to position in _allLevels
    std::optional<std::vector<int>> _levelStars, _levelStarsSecondRound;
    bool loggedStarsOutOfRange_ = false;
    std::optional<std::vector<float>> _levelTimes, _levelTimesSecondRound;
};
