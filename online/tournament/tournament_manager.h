#pragma once

#include <functional>
#include <map>
#include <string_view>
#include <vector>

#include "core/ghost/track_data.h"
#include "engine/base/date_time.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"

// The daily tournament's side of the database: which level is raced today, whether it has drives to race
// against, the opponents' drives and profiles for the bracket, the player's own runs uploaded to fill a
// level or as versus results, and the daily free ticket and win reward. It waits for the online client to
// be ready; every database answer arrives on the main thread.
//
// A level fills with 30 drives: drive number c goes to round c / 10, slot c % 10. Levels found full in this
// run of the app are skipped when counts are read.
//
//   not initialised -> initialised (once per run, when the online client is ready)
class TournamentManager : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr int NumberOfSlotsPerRound = 10;
    static constexpr int NumberOfProfiles = 1000;
    static constexpr int kDrivesPerLevel = 3 * NumberOfSlotsPerRound;
    static constexpr int kOpponentCount = 7;
    // Preference keys.
    static constexpr std::string_view kSaveIndexKey = "dofkposdfkps";
    static constexpr std::string_view kProfileSaveIndexKey = "dsdfsdfs";
    static constexpr std::string_view kAppVersionKey = "TournamentAppVersion";
    static constexpr std::string_view kFullLevelsKey = "TournamentFullLevels";
    // Read at start, never written: so only levels found full in this run are skipped.
    static constexpr std::string_view kStoredFullLevelsKey = "kfspakfsdfo";

    using DriveCallback = std::function<void(const TrackData&)>;
    using ProfilesCallback = std::function<void(const std::vector<PlayerProfile>&)>;
    using ErrorCallback = std::function<void()>;

    // Null when no tournament service runs; the latest one made.
    static TournamentManager* Instance();

    // The daily rotation: day 0 races level 1, day 1 level 2 and so on, round and round.
    static std::vector<int> DefaultTournamentLevels() {
        return {1, 2, 3, 4, 25, 6, 10, 27, 7, 8, 0, 85, 154};
    }

    // Authored.
    std::vector<int> TournamentLevels = DefaultTournamentLevels();
    int PriceOfTicket = 200;         // coins
    int TournamentUnlockLevel = 18;  // open once the highest open level's order number passes this
    int dailyGemReward = 10;         // gems, once a day for a won tournament

    // Day 0 of the rotation, midnight by the local clock.
    static engine::DateTime TournamentsDayZero() {
        return engine::DateTime(2024, 2, 1, 0, 0, 0, 0, engine::DateTimeKind::Unspecified);
    }
    // The local clock the day count and the daily rewards read; tests set their own.
    static void SetClockForTests(std::function<engine::DateTime()> clock);
    static engine::DateTime Now();
    // Whole local days from day 0 to the local date of `now` (negative before it).
    static int DaysSinceDayZero(const engine::DateTime& now);
    // The rotation position of a day count, 0..count-1 for any day.
    static int RotationIndex(int days, int count);

    bool IsInitialized() const { return _isInitialized; }
    engine::Event<> OnInitialized;
    // Takes the own slots, today's level and the full-level list, and asks for today's and tomorrow's
    // counts. Once.
    void Initialize();

    int TodaysTournamentLevel() const;
    int TommorrowsTournamentLevel() const;
    bool IsTournamentAvailable() const { return _isTournamentAvailable; }
    void SetIsTournamentAvailable(bool available) { _isTournamentAvailable = available; }
    int SaveIndex() const { return _saveIndex; }
    int ProfileSaveIndex() const { return _profileSaveIndex; }
    const std::vector<int>& FullLevels() const { return _ppLevels; }

    // Reads today's count again.
    void RefreshTournament();
    bool DoesTournamentNeedDrives(int level) const;
    // With t3 the level's 3-star time: t3 - 10 < time < t3 + 40 (s).
    bool IsDriveGoodForFirebase(const TrackData& data, int level) const;
    // A finished run of a level that still fills: uploaded to the next free drive number.
    void SaveSinglePlayerDriveForTournament(const TrackData& data, int level);
    // A kept versus race: fills the level or replaces the player's own drive of the round; the player's
    // profile is uploaded either way.
    void SaveTournamentDrive(const TrackData& data, int level, int round);
    // An opponent's drive for the round; the error callback at once when no drive can be asked for. A level
    // still filling gives any of its drives but those this device uploaded in this run (while others are
    // there), so the player does not race their own run under another rider's name.
    void GetTournamentDrive(int level, int round, DriveCallback callback, ErrorCallback errorCallback);
    // Seven opponent profiles of distinct names, padded with generated ones; the error callback only
    // when all seven reads failed.
    void GetProfiles(ProfilesCallback callback, ErrorCallback errorCallback);
    // A draw in 0..maxIndexExclusive-1 other than ignoreIndex ("???" after 1002 redraws).
    static int GetIndex(int ignoreIndex, int maxIndexExclusive);
    // "Player" and a number, the device's region, a random body type and a random item per slot.
    static PlayerProfile GetRandomProfile();

    bool IsFreeTicketAvailable() const;
    void GetFreeTicket();
    bool IsDailyTournamentWinRewardAvailable() const;
    void ClaimDailyTournamentReward();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void CheckTournamentLevelOnFirebase(int level, bool isTodaysTournament);
    void OnLevelCount(int level, bool isTodaysTournament, int count);
    void OnUploadCount(const TrackData& data, int level, int count);
    void MarkLevelFull(int level);
    void StoreFullLevels() const;
    static void SendProfiles(const ProfilesCallback& callback, std::vector<PlayerProfile> profiles);

    bool _isInitialized = false;
    bool _isTournamentAvailable = false;
    bool _doesTournamentNeedDrives = false;
    std::vector<int> _levelsNeedingDrives;
    std::map<int, int> _tournamentChildCounts;
    std::map<int, std::vector<int>> ownDriveNumbers_;  // by level, the drive numbers uploaded in this run
    std::vector<int> _ppLevels;
    int _saveIndex = 0;
    int _profileSaveIndex = 0;
    int _todaysTournamentLevelIndex = 0;
    int _tommorrowsTournamentLevelIndex = 1;
    engine::ScopedSubscription initializedSubscription_;
};
