#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "online/data_packet_to_firebase_statistics.h"
#include "services/database/db_path.h"

namespace services {
class RealtimeDatabase;
}
struct PlayerProfile;
struct TrackData;
struct TrackDataCompressed;

// The realtime database and statistics client: the paths of the tree under "PROD", the one remote
// setting (the statistics switch on the level controller), and statistics sent to the "statistics"
// function, queued in memory while the client is not ready.
class FirebaseDb {
public:
    static constexpr std::string_view RootKey = "PROD";
    static constexpr std::string_view StatsKey = "Stats";
    static constexpr std::string_view SettingsKey = "Settings";
    static constexpr std::string_view AllLevelStatsOnKey = "AllLevelsStatsOn";
    static constexpr std::string_view MultiplayerKey = "Multiplayer";
    static constexpr std::string_view TournamentsKey = "Tournaments";
    static constexpr std::string_view TournamentsVersionsKey = "Versions";
    static constexpr std::string_view TournamentsProfilesKey = "Profiles";
    static constexpr std::string_view TournamentsProfilesVersionKey = "V_1";
    static constexpr std::string_view TournamentChildCountKey = "ChildCount";

    // The app's version with every "." as "_" (1.2.3 gives 1_2_3): it names the per-version nodes and
    // the local ghost folder, so any other character outside [0-9A-Za-z_-] becomes "_" too (logged once).
    static std::string AppVersion();
    static std::string AppVersionOf(std::string_view version);

    // The database once the client is ready; before that null, after "FB not initialized!!" and a new
    // start of the client.
    static services::RealtimeDatabase* DatabaseRef();
    static bool Initialize();

    // PROD/Multiplayer/Tournaments/Versions/<AppVersion>/l_<lvl>, its R_<round> and D_<slot> below that,
    // and PROD/Multiplayer/Tournaments/Profiles/V_1/p_<slot>.
    static services::DbPath GetTournamentRef(int lvl);
    static services::DbPath GetTournamentRoundRef(int lvl, int round);
    static services::DbPath GetTournamentSlotRef(int lvl, int round, int slot);
    static services::DbPath GetTournamentProfilesRef(int slot);

    // Reads PROD/Stats/Settings: a decimal "AllLevelsStatsOn" becomes the level controller's statistics
    // switch. A failed read, a missing node or a value that is not a number changes nothing; a read that
    // cannot start ("FAILED TO FECTH SETTINGS: ") sets the switch to 0.
    static void GetAllSettingsFromFireBase();
    // Nothing while the level controller's statistics switch is 0 (or there is no level controller); queued
    // while the client is not initialised; otherwise the queued packets are sent in order, the queue is
    // cleared, and then this packet is sent.
    static void SetDatabaseStatistics(const std::string& eventName, const std::string& paramName,
                                      bool isUnique, const std::string& firstParam);
    // Calls "statistics" with "pfid" (the device's identifier), "rootpath" "PROD" and "jsondata" (the
    // packet's JSON text); the reply is not used.
    static void SendDataBasePackageUsingPacket(const DataPacketToFirebaseStatistics& package);

    // ---- The tournament's drives, their counts and the players' profiles ----
    // Every read ends in exactly one of its two callbacks, on the main thread from the clients' queue; only
    // a read that cannot start (the database not ready) answers at once, through its error callback. The
    // error callback may be empty. What arrives is checked first: a value that does not decode, a drive
    // past the codec's caps or a count that is not a whole number from 0 up goes to the error callback, and
    // every profile is made fit to show (online/tournament/received_profile.h).
    using CountCallback = std::function<void(int)>;
    using DriveCallback = std::function<void(const TrackData&)>;
    using ProfileCallback = std::function<void(const PlayerProfile&)>;
    using ErrorCallback = std::function<void()>;

    // Writes the level's drive count ("child count set" once written; a failed write is ignored).
    static void SetTournamentChildCountForLevel(int lvl, int childCount);
    // The level's drive count: 0 ("not found, child count 0") when the level has none yet.
    static void GetTournamentChildCountForLevel(int lvl, CountCallback callback,
                                                ErrorCallback errorCallback = {});
    // Writes the drive's compressed record as an object to the slot; `callback` once it is written.
    // A slot's drive as the tree stores it.
    static nlohmann::json DriveRecordJson(const TrackDataCompressed& record);
    static void SendTournamentDrive(const TrackData& data, int lvl, int round, int slot,
                                    std::function<void()> callback = {});
    // The drive in the slot; a missing slot goes to the error callback.
    static void GetTournamentDrive(int lvl, int round, int slot, DriveCallback callback,
                                   ErrorCallback errorCallback = {});
    // Writes the profile as the compressed text of its compressed record; its completion is not followed.
    static void SendTournamentProfile(const PlayerProfile& data, int slot);
    // The profile in the slot; a missing slot goes to the error callback.
    static void GetTournamentProfile(int slot, ProfileCallback callback, ErrorCallback errorCallback = {});

    // The statistics not sent yet (in memory only).
    static const std::vector<DataPacketToFirebaseStatistics>& UnSentPackages() { return unSentDataPackages; }
    static void FailedToSendFirebasePackage(DataPacketToFirebaseStatistics packet);
    static void ResetUnSentPackages() { unSentDataPackages.clear(); }
    static void ResetForTests() { ResetUnSentPackages(); }

private:
    static DataPacketToFirebaseStatistics MakePacket(const std::string& eventName,
                                                     const std::string& paramName, bool isUnique,
                                                     const std::string& firstParam);

    static inline std::vector<DataPacketToFirebaseStatistics> unSentDataPackages;
};
