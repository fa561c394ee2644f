/*
 * Runs the daily tournament: picks today's and tomorrow's level by calendar day, tracks which
 * levels still collect drives, and exchanges drives and profiles with the database. Initialize
 * runs once Firebase is ready, loads this device's slots and asks for both levels' drive counts.
 * The answers arrive in OnLevelCount and fill _levelsNeedingDrives and _tournamentChildCounts.
 * These decide whether a finished drive is added as a new one or goes to the player's own slot,
 * and which drives opponents are drawn from. The free ticket and the daily reward use the same
 * clock and day count.
 */
#include "online/tournament/tournament_manager.h"

#include <algorithm>
#include <memory>
#include <random>
#include <set>

#include <nlohmann/json.hpp>

#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/app/device_info.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "online/firebase_common.h"
#include "online/firebase_db.h"
#include "online/tournament/local_player_profile.h"

namespace {

std::function<engine::DateTime()>& Clock() {
    static std::function<engine::DateTime()> clock;
    return clock;
}

// The civil day of a time by its own clock, counted from 0001-01-01.
std::int64_t DayNumber(const engine::DateTime& time) {
    // Integer division drops the time of day, so 23:59 and 00:01 of the next day are one day apart
    // although only two minutes passed.
    return time.Ticks() / engine::TimeSpan::TicksPerDay;
}

// The device's own slot among all players' slots: drawn from the system's entropy, since the game's shared
// random source starts from the same seed on every device.
int DrawOwnSlot(int count) {
    std::random_device entropy;
    // The result lies between 0 and count - 1. The count must be above zero, or the remainder
    // would divide by zero.
    return static_cast<int>(entropy() % static_cast<unsigned>(count));
}

int StoredOrNewSlot(std::string_view key, int count) {
    if (engine::Preferences::HasKey(key)) {
        const int stored = engine::Preferences::GetInt(key, -1);
        // A stored slot is reused so the device keeps the same place from launch to launch. One
        // outside the range is drawn again: with a count of 10, a stored 10 is replaced and a 9 is
        // kept.
        if (stored >= 0 && stored < count) return stored;
        engine::Log::Warning("Tournament slot " + std::string(key) + " out of range; drawing a new one");
    }
    const int slot = DrawOwnSlot(count);
    engine::Preferences::SetInt(key, slot);
    return slot;
}

std::vector<int> ReadLevelList(const std::string& text) {
    std::vector<int> levels;
    // With exceptions turned off, malformed text gives a discarded value, which is not an array,
    // so the result is an empty list. Entries that are not integers are skipped: [3, "x", 5] gives
    // 3 and 5.
    const nlohmann::json list = nlohmann::json::parse(text, nullptr, false);
    if (!list.is_array()) return levels;
    for (const nlohmann::json& entry : list) {
        if (entry.is_number_integer()) levels.push_back(entry.get<int>());
    }
    return levels;
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A level the game can load: a tournament day on a level this version does not ship has no tournament.
bool IsPlayableLevel(int level) {
    const LevelDataManager* levels = LevelDataManager::Instance();
    // Without a level manager there is nothing to check against, and the level counts as playable.
    return levels == nullptr || levels->HasLevel(level);
}

}  // namespace

TournamentManager* TournamentManager::Instance() {
    return engine::Singleton<TournamentManager>::Get();
}

void TournamentManager::SetClockForTests(std::function<engine::DateTime()> clock) {
    // An empty function puts the real clock back, since Now falls back to it.
    Clock() = std::move(clock);
}

engine::DateTime TournamentManager::Now() {
    return Clock() ? Clock()() : engine::DateTime::Now();
}

int TournamentManager::DaysSinceDayZero(const engine::DateTime& now) {
    return static_cast<int>(DayNumber(now) - DayNumber(TournamentsDayZero()));
}

int TournamentManager::RotationIndex(int days, int count) {
    // An empty level list gives index 0 instead of a division by zero; the level getters test for
    // an empty list before they use the index.
    if (count <= 0) return 0;
    // The remainder of a negative number is negative in C++, so a date before day zero needs the
    // added count: with 7 levels, day -1 gives -1 + 7 = 6, while day 9 gives 2 + 7 = 9 and then 2.
    return ((days % count) + count) % count;
}

void TournamentManager::Awake() {
    engine::Singleton<TournamentManager>::Set(this);
}

void TournamentManager::OnDestroy() {
    engine::Singleton<TournamentManager>::Release(this);
}

void TournamentManager::Start() {
    if (FirebaseCommon::IsInitialized()) {
        Initialize();
        return;
    }
    initializedSubscription_ = FirebaseCommon::OnInitialized().SubscribeScoped([this] { Initialize(); });
}

void TournamentManager::Initialize() {
    if (_isInitialized) return;
    initializedSubscription_ = {};
    _saveIndex = StoredOrNewSlot(kSaveIndexKey, NumberOfSlotsPerRound);
    _profileSaveIndex = StoredOrNewSlot(kProfileSaveIndexKey, NumberOfProfiles);

    const int count = static_cast<int>(TournamentLevels.size());
    // Both indexes are set only here, so a manager that lives past midnight keeps the levels it
    // started with.
    _todaysTournamentLevelIndex = RotationIndex(DaysSinceDayZero(Now()), count);
    // Counted on from today's index, so the last level is followed by the first: with 5 levels,
    // index 4 leads to 0.
    _tommorrowsTournamentLevelIndex = RotationIndex(_todaysTournamentLevelIndex + 1, count);

    const std::string version = FirebaseDb::AppVersion();
    _ppLevels.clear();
    // After a version change _ppLevels stays empty, so both levels are counted again below. A
    // missing stored version reads as the default text and is treated as a change too.
    if (engine::Preferences::GetString(kAppVersionKey, "lol") != version) {
        engine::Preferences::SetString(kAppVersionKey, version);
        StoreFullLevels();
    } else if (engine::Preferences::HasKey(kStoredFullLevelsKey)) {
        _ppLevels = ReadLevelList(engine::Preferences::GetString(kStoredFullLevelsKey));
    }

    CheckTournamentLevelOnFirebase(TodaysTournamentLevel(), true);
    CheckTournamentLevelOnFirebase(TommorrowsTournamentLevel(), false);
    _isInitialized = true;
    OnInitialized.Invoke();
}

int TournamentManager::TodaysTournamentLevel() const {
    return TournamentLevels.empty() ? 0
                                    : TournamentLevels[static_cast<std::size_t>(_todaysTournamentLevelIndex)];
}

int TournamentManager::TommorrowsTournamentLevel() const {
    return TournamentLevels.empty()
               ? 0
               : TournamentLevels[static_cast<std::size_t>(_tommorrowsTournamentLevelIndex)];
}

void TournamentManager::RefreshTournament() {
    CheckTournamentLevelOnFirebase(TodaysTournamentLevel(), true);
}

void TournamentManager::CheckTournamentLevelOnFirebase(int level, bool isTodaysTournament) {
    // A level already known to be full needs no further count.
    if (Contains(_ppLevels, level)) return;
    // The answer may come after this manager is destroyed. The callback therefore holds an engine
    // reference and asks it for the manager, where a bare this could dangle.
    engine::Ref<TournamentManager> self(this);
    FirebaseDb::GetTournamentChildCountForLevel(level, [self, level, isTodaysTournament](int count) {
        if (TournamentManager* manager = self.Get()) manager->OnLevelCount(level, isTodaysTournament, count);
    });
}

void TournamentManager::OnLevelCount(int level, bool isTodaysTournament, int count) {
    if (count < kDrivesPerLevel) {
        _doesTournamentNeedDrives = true;
        // A refresh counts the level again; listed twice, it would still need drives once full.
        if (!Contains(_levelsNeedingDrives, level)) _levelsNeedingDrives.push_back(level);
        // Only today's level decides availability, and one drive is enough to open it while more
        // are collected. Tomorrow's is just listed as needing drives, and has no count to draw
        // from until an upload records one.
        if (isTodaysTournament) {
            _isTournamentAvailable = count > 0 && IsPlayableLevel(level);
            _tournamentChildCounts[level] = count;
        }
        return;
    }
    MarkLevelFull(level);
    if (isTodaysTournament) _isTournamentAvailable = IsPlayableLevel(level);
}

void TournamentManager::MarkLevelFull(int level) {
    _ppLevels.push_back(level);
    StoreFullLevels();
}

void TournamentManager::StoreFullLevels() const {
    engine::Preferences::SetString(kFullLevelsKey, nlohmann::json(_ppLevels).dump());
}

bool TournamentManager::DoesTournamentNeedDrives(int level) const {
    // False also before Initialize and while a level's count has not arrived, so callers then
    // treat the level as one that is already full.
    return _isInitialized && _doesTournamentNeedDrives && Contains(_levelsNeedingDrives, level);
}

bool TournamentManager::IsDriveGoodForFirebase(const TrackData& data, int level) const {
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr) return false;
    const float t3 = levels->GetTargetTimeFor3Stars(level);
    // Both ends are excluded: a three-star time of 60 accepts drives above 50 and below 100
    // seconds.
    return t3 - 10.0f < data.Time && data.Time < t3 + 40.0f;
}

void TournamentManager::SaveSinglePlayerDriveForTournament(const TrackData& data, int level) {
    if (!DoesTournamentNeedDrives(level) || !IsDriveGoodForFirebase(data, level)) return;
    // The count is read afresh because other players may have added drives since the last check.
    // The callback keeps its own copy of the drive, as the caller's may be gone by the time it
    // runs.
    engine::Ref<TournamentManager> self(this);
    FirebaseDb::GetTournamentChildCountForLevel(level, [self, data, level](int count) {
        if (TournamentManager* manager = self.Get()) manager->OnUploadCount(data, level, count);
    });
}

void TournamentManager::OnUploadCount(const TrackData& data, int level, int count) {
    // The level filled up in the meantime, so this drive is not sent.
    if (count >= kDrivesPerLevel) return;
    const int next = count + 1;
    // Drives are numbered from 0, so the current count is the new drive's number; it is remembered
    // so GetTournamentDrive can leave it out. The number also gives the place in the database:
    // with 10 slots per round, drive 23 goes to round 2, slot 3.
    ownDriveNumbers_[level].push_back(count);
    // The count goes up only once the drive is there, so a failed upload leaves the slot to the next one.
    FirebaseDb::SendTournamentDrive(
        data, level, count / NumberOfSlotsPerRound, count % NumberOfSlotsPerRound,
        [level, next] { FirebaseDb::SetTournamentChildCountForLevel(level, next); });
    // From here the local state moves on without waiting for the upload's result. Today's level
    // opens with its first drive.
    if (!_isTournamentAvailable && level == TodaysTournamentLevel()) _isTournamentAvailable = true;
    if (next < kDrivesPerLevel) {
        _tournamentChildCounts[level] = next;
        return;
    }
    MarkLevelFull(level);
    if (const auto it = std::find(_levelsNeedingDrives.begin(), _levelsNeedingDrives.end(), level);
        it != _levelsNeedingDrives.end()) {
        _levelsNeedingDrives.erase(it);
        _tournamentChildCounts.erase(level);
    }
    // Stays true while another level, such as tomorrow's, is still collecting.
    _doesTournamentNeedDrives = !_levelsNeedingDrives.empty();
}

void TournamentManager::SaveTournamentDrive(const TrackData& data, int level, int round) {
    // While the level collects, the drive is added under the next free number and the round is not
    // used. Otherwise it goes to this device's slot in the round that was played.
    if (DoesTournamentNeedDrives(level)) {
        SaveSinglePlayerDriveForTournament(data, level);
    } else if (IsDriveGoodForFirebase(data, level)) {
        FirebaseDb::SendTournamentDrive(data, level, round, _saveIndex);
    }
    // The profile is sent whether or not the drive was good enough.
    FirebaseDb::SendTournamentProfile(LocalPlayerProfile(), _profileSaveIndex);
}

void TournamentManager::GetTournamentDrive(int level, int round, DriveCallback callback,
                                           ErrorCallback errorCallback) {
    // A level not listed as collecting is taken to have full rounds, so a random slot of the round
    // will do, other than the player's own.
    if (!DoesTournamentNeedDrives(level)) {
        FirebaseDb::GetTournamentDrive(level, round, GetIndex(_saveIndex, NumberOfSlotsPerRound),
                                       std::move(callback), std::move(errorCallback));
        return;
    }
    const auto it = _tournamentChildCounts.find(level);
    if (it != _tournamentChildCounts.end() && it->second > 0) {
        // Every round draws from all the drives collected so far, the player's own left out.
        const int count = it->second;
        // Indexing creates an empty list for a level without own uploads, and then no drive is
        // left out.
        const std::vector<int>& own = ownDriveNumbers_[level];
        const auto isOwn = [&own](int d) { return std::find(own.begin(), own.end(), d) != own.end(); };
        int others = 0;
        for (int d = 0; d < count; ++d)
            others += isOwn(d) ? 0 : 1;
        int drive = 0;
        // All drives so far are the player's own, so one of them is used rather than none.
        if (others == 0) {
            drive = engine::Random::Range(0, count);
        } else {
            // Gives each drive of the others the same chance by counting pick down over them
            // alone. With 5 drives of which 1 and 3 are own, others is 3; a pick of 1 passes drive
            // 0, skips drive 1 and stops at drive 2. As pick is below others, the loop ends at a
            // match.
            int pick = engine::Random::Range(0, others);
            for (drive = 0; drive < count; ++drive) {
                if (!isOwn(drive) && pick-- == 0) break;
            }
        }
        FirebaseDb::GetTournamentDrive(level, drive / NumberOfSlotsPerRound, drive % NumberOfSlotsPerRound,
                                       std::move(callback), std::move(errorCallback));
        return;
    }
    // With no counted drive to offer, the error is reported before this function returns.
    if (errorCallback) errorCallback();
}

int TournamentManager::GetIndex(int ignoreIndex, int maxIndexExclusive) {
    int index = engine::Random::Range(0, maxIndexExclusive);
    int redraws = 0;
    while (index == ignoreIndex) {
        index = engine::Random::Range(0, maxIndexExclusive);
        // Ends the loop when no other index can be drawn, as with a range of 1 and an ignored
        // index of 0. The ignored index may then be returned.
        if (++redraws == 1002) {
            engine::Log::Error("???");
            break;
        }
    }
    return index;
}

void TournamentManager::GetProfiles(ProfilesCallback callback, ErrorCallback errorCallback) {
    struct Answers {
        std::vector<PlayerProfile> profiles;
        int failures = 0;
        int answered = 0;
        ProfilesCallback callback;
        ErrorCallback errorCallback;
    };
    // Shared by all the callbacks, which outlive this function; it is freed with the last of them.
    // The counters have no lock and rely on the callbacks running on one thread.
    auto answers = std::make_shared<Answers>();
    answers->callback = std::move(callback);
    answers->errorCallback = std::move(errorCallback);
    const auto done = [answers] {
        // Successes and failures both count as answers, so the last of them, whichever it is,
        // finishes the request.
        if (++answers->answered < kOpponentCount) return;
        // Only a complete failure is an error. If at least one profile came, SendProfiles makes up
        // the rest.
        if (answers->failures == kOpponentCount) {
            if (answers->errorCallback) answers->errorCallback();
            return;
        }
        SendProfiles(answers->callback, std::move(answers->profiles));
    };
    for (int i = 0; i < kOpponentCount; ++i) {
        // Each slot is drawn on its own, so the same one can come up twice; SendProfiles drops the
        // double by name.
        const int slot = GetIndex(_profileSaveIndex, NumberOfProfiles);
        FirebaseDb::GetTournamentProfile(
            slot,
            [answers, done](const PlayerProfile& profile) {
                answers->profiles.push_back(profile);
                done();
            },
            [answers, done] {
                ++answers->failures;
                done();
            });
    }
}

void TournamentManager::SendProfiles(const ProfilesCallback& callback, std::vector<PlayerProfile> profiles) {
    std::vector<PlayerProfile> distinct;
    std::set<std::optional<std::string>> names;
    for (PlayerProfile& profile : profiles) {
        // The first profile with a name wins. Profiles without a name compare equal, so one of
        // those at most is kept.
        if (names.insert(profile.Name).second) distinct.push_back(std::move(profile));
    }
    // At most kOpponentCount profiles come in, so after the padding the callback gets exactly that
    // many.
    while (distinct.size() < static_cast<std::size_t>(kOpponentCount))
        distinct.push_back(GetRandomProfile());
    if (callback) callback(distinct);
}

PlayerProfile TournamentManager::GetRandomProfile() {
    PlayerProfile profile;
    profile.Name = "Player" + std::to_string(engine::Random::Range(999, 10000));
    profile.Flag = engine::DeviceInfo::Region();
    profile.IsMale = engine::Random::Value() < 0.5f;
    // A slot keeps item 0 when there is no catalogue or its list for that slot is missing or
    // empty.
    std::vector<int> items(kItemSlotCount, 0);
    if (const ItemDataManager* catalogue = ItemDataManager::Instance()) {
        for (int slot = 0; slot < kItemSlotCount; ++slot) {
            const auto* list = catalogue->GetAllCharacterItemsInSlot(static_cast<ItemEquipmentSlot>(slot));
            if (list != nullptr && !list->empty()) {
                const auto& item = (*list)[static_cast<std::size_t>(
                    engine::Random::Range(0, static_cast<int>(list->size())))];
                items[static_cast<std::size_t>(slot)] = item.ItemId;
            }
        }
    }
    profile.Items = std::move(items);
    return profile;
}

bool TournamentManager::IsFreeTicketAvailable() const {
    const LocalDataManager* store = LocalDataManager::Instance();
    // Compares calendar days, not elapsed hours: a ticket taken at 23:50 allows the next at 00:05.
    return store != nullptr && DayNumber(Now()) != DayNumber(store->LastFreeTicketReceivedTime());
}

// Does not test the day itself, so callers ask IsFreeTicketAvailable first. Storing the time is
// what makes that answer false for the rest of the day.
void TournamentManager::GetFreeTicket() {
    LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr) return;
    store->SetTournamentTickets(store->TournamentTickets() + 1);
    store->SetLastFreeTicketReceivedTime(Now());
}

bool TournamentManager::IsDailyTournamentWinRewardAvailable() const {
    const LocalDataManager* store = LocalDataManager::Instance();
    return store != nullptr && DayNumber(Now()) != DayNumber(store->DailyTournamentRewardReceived());
}

// Only marks the reward as received today; no gems are added here.
void TournamentManager::ClaimDailyTournamentReward() {
    if (LocalDataManager* store = LocalDataManager::Instance())
        store->SetDailyTournamentRewardReceived(Now());
}

REFLECT(TournamentManager, FIELD(TournamentLevels), FIELD(PriceOfTicket), FIELD(TournamentUnlockLevel),
        FIELD(dailyGemReward), METHOD(RefreshTournament));
