/*
 * Builds the level lists for both rounds, then tracks stars, best times and how far the player has
 * come. Levels are addressed in two ways: by index, which finds the record and the slot in the
 * stored arrays, and by order number, which is a position in the normal and bonus lists. Stars and
 * times are cached from the save store at first use and written through on change. The highest
 * open order number decides what is locked; it is worked out from the skip preference and the
 * stars, then raised as levels are finished or skipped.
 */
#include "core/progress/level_data_manager.h"

#include "core/helpers/saturating.h"
#include "core/hooks/level_hooks.h"
#include "core/store/local_data_manager.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"

#include <algorithm>

// When the claim fails the lists stay empty, and lookups then answer with their fallbacks.
LevelDataManager::LevelDataManager() {
    if (!engine::Singleton<LevelDataManager>::Claim(this)) return;
    // Two independent parses: the second round is made from the second.
    Build(LevelDataBaker::GetLevelDataFromJson(), LevelDataBaker::GetLevelDataFromJson());
}

LevelDataManager::LevelDataManager(std::vector<LevelData> firstRound, std::vector<LevelData> copy) {
    if (!engine::Singleton<LevelDataManager>::Claim(this)) return;
    Build(std::move(firstRound), std::move(copy));
}

LevelDataManager::~LevelDataManager() {
    engine::Singleton<LevelDataManager>::Release(this);
}

// Fills the lists in record order. Each normal level adds an entry to both lists, and a bonus
// level fills the entry of the normal level before it: normal A, normal B, bonus C, normal D gives
// {A, B, D} and {null, C, null}.
void LevelDataManager::Build(std::vector<LevelData> firstRound, std::vector<LevelData> copy) {
    if (firstRound.empty()) {
        engine::Log::Error("No level records: the level lists are empty");
        return;
    }
    // The lists below hold pointers into _allLevels, so it must not grow or be reassigned once
    // they are filled.
    _allLevels = DeriveSecondRound(std::move(firstRound), std::move(copy));
    for (std::size_t i = 0; i < _allLevels.size(); ++i) {
        const LevelData& level = _allLevels[i];
        if (!level.IsBonusLevel) {
            _normalLevels.push_back(&level);
            _bonusLevels.push_back(nullptr);
        } else if (!_bonusLevels.empty()) {
            // A bonus level ahead of the first normal one has no entry to fill; it can then be
            // found by index only.
            _bonusLevels.back() = &level;
        }
        // When an index is used twice, lookups by index keep the first record. The later one is
        // still in the lists filled above.
        if (!_levelIndexes.emplace(level.Index, level.OrderNumber).second) {
            engine::Log::Error("Level index " + std::to_string(level.Index) + " is used twice");
            continue;
        }
        _recordAt.emplace(level.Index, i);
    }
}

// The pointer stays valid as long as the manager. An unknown index is logged and gives nullptr,
// which the getters below turn into a zero or empty value through Field.
const LevelData* LevelDataManager::GetLevelData(int index) const {
    auto it = _recordAt.find(index);
    if (it == _recordAt.end()) {
        engine::Log::Error("No level with index " + std::to_string(index));
        return nullptr;
    }
    return &_allLevels[it->second];
}

namespace {

template <class T, class F>
T Field(const LevelData* level, F f, T fallback = T{}) {
    return level ? f(*level) : fallback;
}

}  // namespace

bool LevelDataManager::GetIsBonusLevel(int i) const {
    return Field<bool>(GetLevelData(i), [](const LevelData& l) { return l.IsBonusLevel; });
}
std::string LevelDataManager::GetLevelName(int i) const {
    return Field<std::string>(GetLevelData(i), [](const LevelData& l) { return l.LevelName; });
}
Theme LevelDataManager::GetTheme(int i) const {
    return Field<Theme>(GetLevelData(i), [](const LevelData& l) { return l.Theme; });
}
Difficulty LevelDataManager::GetDifficulty(int i) const {
    return Field<Difficulty>(GetLevelData(i), [](const LevelData& l) { return l.Difficulty; });
}
float LevelDataManager::GetTargetTimeFor2Stars(int i) const {
    return Field<float>(GetLevelData(i), [](const LevelData& l) { return l.TargetTimeFor2Stars; });
}
float LevelDataManager::GetTargetTimeFor3Stars(int i) const {
    return Field<float>(GetLevelData(i), [](const LevelData& l) { return l.TargetTimeFor3Stars; });
}
int LevelDataManager::GetGemReward(int i) const {
    return Field<int>(GetLevelData(i), [](const LevelData& l) { return l.GemReward; });
}
SecondRoundLevelMissions LevelDataManager::GetMissions(int i) const {
    return Field<SecondRoundLevelMissions>(GetLevelData(i), [](const LevelData& l) { return l.Missions; });
}
// An unknown index reads as order 0, so the callers that go on to use the order treat it like a
// level at the start.
int LevelDataManager::GetLevelOrderNumber(int i) const {
    return Field<int>(GetLevelData(i), [](const LevelData& l) { return l.OrderNumber; });
}
std::string LevelDataManager::GetLevelCode(int i) const {
    return Field<std::string>(GetLevelData(i), [](const LevelData& l) { return l.LevelCode; });
}
std::string LevelDataManager::GetAnalyticsLevelCode(int i) const {
    return Field<std::string>(GetLevelData(i), [](const LevelData& l) { return l.AnalyticsLevelCode; });
}

int LevelDataManager::GetFirstLevelIndex() const {
    return _allLevels.empty() ? -1 : _allLevels.front().Index;
}

// The first bonus record in list order decides; later bonus levels answer false.
bool LevelDataManager::IsFirstBonusLevel(int index) const {
    for (const LevelData& l : _allLevels) {
        if (l.IsBonusLevel) return l.Index == index;
    }
    return false;
}

// Uses the order number as a position in _normalLevels, so order numbers must run from 0 without
// gaps in record order. Returns -1 outside the list.
int LevelDataManager::GetIndexFromOrderNumber(int order) const {
    if (order < 0 || order >= static_cast<int>(_normalLevels.size())) return -1;
    return _normalLevels[static_cast<std::size_t>(order)]->Index;
}

// Accepts the index of a normal or a bonus level, since only its order number is used. Returns -1
// when that position has no bonus level.
int LevelDataManager::GetIndexOfBonusLevel(int index) const {
    const int o = GetLevelOrderNumber(index);
    if (o < 0 || o >= static_cast<int>(_bonusLevels.size()) || !_bonusLevels[static_cast<std::size_t>(o)])
        return -1;
    return _bonusLevels[static_cast<std::size_t>(o)]->Index;
}

// The count comes from the record at the level's order position, not from the record found by
// index; the two are the same while order numbers match positions.
int LevelDataManager::GetAmountOfSecretCollectiblesInLevel(int levelIndex) const {
    const LevelData* level = GetLevelData(levelIndex);
    if (!level) return 0;
    const auto& list = level->IsBonusLevel ? _bonusLevels : _normalLevels;
    const int o = level->OrderNumber;
    if (o < 0 || o >= static_cast<int>(list.size()) || !list[static_cast<std::size_t>(o)]) return 0;
    return list[static_cast<std::size_t>(o)]->NumberOfSecretCollectibles;
}

// Counts each record in _allLevels, bonus levels included.
int LevelDataManager::GetTotalAmountOfSecretCollectibles() const {
    int total = 0;
    for (const LevelData& l : _allLevels)
        total += l.NumberOfSecretCollectibles;
    return total;
}

// Only the first-round array decides whether to load, but both are read. While it is missing or
// empty, each call asks the store again.
void LevelDataManager::LoadStars() {
    if (_levelStars && !_levelStars->empty()) return;
    const LocalDataManager* store = LocalDataManager::Instance();
    if (!store) return;
    _levelStars = store->LevelStars();
    _levelStarsSecondRound = store->LevelStarsSecondRound();
    // A damaged save or a cloud copy can hold any number; the screens count stars as 0..3.
    bool clamped = false;
    // Stored values of 7, -2 and 2 are read as 3, 0 and 2. Only the cached copy is corrected here,
    // and the flag limits the message to once per manager.
    for (auto* stars : {&_levelStars, &_levelStarsSecondRound}) {
        if (!*stars) continue;
        for (int& s : **stars) {
            const int inRange = std::clamp(s, 0, 3);
            clamped = clamped || inRange != s;
            s = inRange;
        }
    }
    if (clamped && !loggedStarsOutOfRange_) {
        engine::Log::Error("Stored stars outside 0..3 were read as the nearest of 0 and 3");
        loggedStarsOutOfRange_ = true;
    }
}

// Loads both rounds under the same rule as LoadStars, but leaves the values alone;
// GetBestLevelTime sorts out the unusable ones.
void LevelDataManager::LoadTimes() {
    if (_levelTimes && !_levelTimes->empty()) return;
    const LocalDataManager* store = LocalDataManager::Instance();
    if (!store) return;
    _levelTimes = store->LevelTimes();
    _levelTimesSecondRound = store->LevelTimesSecondRound();
}

namespace {

template <class T>
T ElementOr(const std::optional<std::vector<T>>& array, long long at, T fallback) {
    // The position is signed so that a negative one is caught here; cast to size_t first, it would
    // turn into a huge number.
    if (!array || at < 0 || at >= static_cast<long long>(array->size())) return fallback;
    return (*array)[static_cast<std::size_t>(at)];
}

}  // namespace

// Each round has its own array starting at 0, so a second-round index is reduced by the offset:
// offset plus 5 reads slot 5. A slot that was never written counts as 0 stars.
int LevelDataManager::GetStarsFromLevel(int index) {
    LoadStars();
    if (IsSecondRoundLevel(index))
        return ElementOr(_levelStarsSecondRound, index - SecondRoundLevelIndexOffset, 0);
    return ElementOr(_levelStars, index, 0);
}

void LevelDataManager::SetStarsFromLevel(int index, int stars) {
    if (index < 0) return;
    LocalDataManager* store = LocalDataManager::Instance();
    if (IsSecondRoundLevel(index)) {
        const auto at = static_cast<std::size_t>(index - SecondRoundLevelIndexOffset);
        // Slot 5 needs an array of 6 elements, hence at + 1; the array may be missing until the
        // first result of the round.
        _levelStarsSecondRound = FormatArray(_levelStarsSecondRound, at + 1, 0);
        (*_levelStarsSecondRound)[at] = stars;
        if (store) store->SetLevelStarsSecondRound(_levelStarsSecondRound);
    } else {
        const auto at = static_cast<std::size_t>(index);
        _levelStars = FormatArray(_levelStars, at + 1, 0);
        (*_levelStars)[at] = stars;
        if (store) store->SetLevelStars(_levelStars);
    }
    // Any star makes this level the highest open one if it lies further on, which in turn opens
    // the normal level after it. A result of 0 stars opens nothing.
    const int order = GetLevelOrderNumber(index);
    if (stars > 0 && _highestOpenLevelOrderNumber < order) _highestOpenLevelOrderNumber = order;
}

// Counts the first round only: stars of {3, 0, 1, 2} give 3 completed levels.
int LevelDataManager::GetAmountOfLevelsCompleted() {
    LoadStars();
    if (!_levelStars) return 0;
    int count = 0;
    for (int s : *_levelStars)
        count += s >= 1 && s <= 3;
    return count;
}

// Anything below one second counts as no time, so a stored 0 is not shown as an unbeatable record.
float LevelDataManager::GetBestLevelTime(int index) {
    LoadTimes();
    const float t = IsSecondRoundLevel(index)
                        ? ElementOr(_levelTimesSecondRound, index - SecondRoundLevelIndexOffset, kNoTime)
                        : ElementOr(_levelTimes, index, kNoTime);
    return t < 1.0f ? kNoTime : t;
}

// The caller decides whether the time is a record: it replaces the old one without a comparison.
void LevelDataManager::SetNewBestLevelTime(int index, float time) {
    if (index < 0) return;
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    // kNoTime itself is refused because it marks a level without a time.
    if (!(time >= 0.0f && time < kNoTime)) {
        engine::Log::Error("Refusing best time " + std::to_string(time) + " for level " +
                           std::to_string(index));
        return;
    }
    // The whole array is written back below, so the other levels' times have to be in the cache
    // first.
    LoadTimes();
    LocalDataManager* store = LocalDataManager::Instance();
    const bool second = IsSecondRoundLevel(index);
    auto& times = second ? _levelTimesSecondRound : _levelTimes;
    const auto at = static_cast<std::size_t>(second ? index - SecondRoundLevelIndexOffset : index);
    if (!times || at >= times->size()) times = FormatArray(times, at + 1, kNoTime);
    (*times)[at] = time;
    if (!store) return;
    if (second) {
        store->SetLevelTimesSecondRound(times);
    } else {
        store->SetLevelTimes(times);
    }
}

// With 4 as the highest order number, normal level 5 is open and 6 is locked, because a normal
// level opens once the one before it is reached. A bonus level needs its own order number reached:
// 4 is open, 5 is locked. An unknown index counts as locked.
bool LevelDataManager::IsLevelLocked(int index) const {
    const LevelData* level = GetLevelData(index);
    if (!level) return true;
    const int h = _highestOpenLevelOrderNumber;
    return level->IsBonusLevel ? h < level->OrderNumber : h < SaturatingAdd(level->OrderNumber, -1);
}

void LevelDataManager::GetHighestOpenOrderNumber() {
    // Also run after a cloud restore has replaced the stored arrays: take them up again. The caches never
    // hold anything the store lacks, since every change is written through.
    _levelStars.reset();
    // Resetting the first-round arrays is enough, since the next load replaces those of both
    // rounds.
    _levelTimes.reset();
    if (engine::Preferences::HasKey(playerPrefsSkipIndexKey)) {
        _highestOpenLevelOrderNumber = engine::Preferences::GetInt(playerPrefsSkipIndexKey, 0);
    }
    // Starts from the skip preference and takes the furthest normal level with a star; gaps don't
    // matter. With 2 stored and stars on levels 3 and 5, the result is 5. Levels at or below the
    // current value are passed over without reading their stars.
    for (const LevelData* level : _normalLevels) {
        if (level->OrderNumber > _highestOpenLevelOrderNumber && GetStarsFromLevel(level->Index) > 0) {
            _highestOpenLevelOrderNumber = level->OrderNumber;
        }
    }
}

// The order number goes into the preferences because a skipped level has no stars from which
// GetHighestOpenOrderNumber could work it out at the next start.
void LevelDataManager::SkipLevelWithIndex(int index) {
    const int o = GetLevelOrderNumber(index);
    engine::Preferences::SetInt(playerPrefsSkipIndexKey, o);
    if (_highestOpenLevelOrderNumber < o) _highestOpenLevelOrderNumber = o;
}

// Storing the value as well keeps the levels open after the next start. With 1000, normal levels
// up to order 1001 count as open.
void LevelDataManager::UnlockAllLevels() {
    _highestOpenLevelOrderNumber = 1000;
    engine::Preferences::SetInt(playerPrefsSkipIndexKey, 1000);
}

// Locked levels never match. NoFilter gives false here because both callers deal with it before
// they get this far.
bool LevelDataManager::MatchesFilter(const LevelData& level, LevelSelectFilter filter) {
    if (IsLevelLocked(level.Index)) return false;
    switch (filter) {
        case LevelSelectFilter::LevelCompletion:
            return GetStarsFromLevel(level.Index) == 0;
        case LevelSelectFilter::LevelStars:
            return GetStarsFromLevel(level.Index) < 3;
        case LevelSelectFilter::SecretCollectibles: {
            const LevelHooks& hooks = LevelHooks::Current();
            return hooks.CollectedSecretsInLevel(level.Index) < hooks.TotalSecretsInLevel(level.Index);
        }
        case LevelSelectFilter::NoFilter:
            break;
    }
    return false;
}

// Without a filter the direct neighbour is returned, locked or not. With one, the search runs
// forward to the first open level that matches. Either way -1 means there is none.
int LevelDataManager::GetNextMainLevelIndexFromIndex(int index, LevelSelectFilter filter) {
    const int o = GetLevelOrderNumber(index);
    const int count = static_cast<int>(_normalLevels.size());
    const int after = SaturatingAdd(o, 1);
    if (filter == LevelSelectFilter::NoFilter) return GetIndexFromOrderNumber(after);
    for (int p = std::max(after, 0); p < count; ++p) {
        if (MatchesFilter(*_normalLevels[static_cast<std::size_t>(p)], filter)) {
            return _normalLevels[static_cast<std::size_t>(p)]->Index;
        }
    }
    return -1;
}

int LevelDataManager::GetPreviousMainLevelIndexFromIndex(int index, LevelSelectFilter filter) {
    const int o = GetLevelOrderNumber(index);
    if (filter == LevelSelectFilter::NoFilter) return o <= 0 ? -1 : GetIndexFromOrderNumber(o - 1);
    // Starting no higher than the last position keeps the access in range when the order number
    // lies beyond the list.
    for (int p = std::min(SaturatingAdd(o, -1), static_cast<int>(_normalLevels.size()) - 1); p >= 0; --p) {
        if (MatchesFilter(*_normalLevels[static_cast<std::size_t>(p)], filter)) {
            return _normalLevels[static_cast<std::size_t>(p)]->Index;
        }
    }
    return -1;
}

// Unlike MatchesFilter this does not test for locks, so levels not yet open are listed too.
// LevelStars keeps levels with 0 to 2 stars and LevelCompletion those with none. The pointers lead
// into _allLevels and live as long as the manager.
std::vector<const LevelData*> LevelDataManager::GetLevelDataAccordingToFilter(LevelSelectFilter filter) {
    if (filter == LevelSelectFilter::NoFilter) return _normalLevels;
    std::vector<const LevelData*> out;
    for (const LevelData* level : _normalLevels) {
        const int stars = GetStarsFromLevel(level->Index);
        if (filter == LevelSelectFilter::LevelStars ? stars <= 2 : stars == 0) out.push_back(level);
    }
    return out;
}
