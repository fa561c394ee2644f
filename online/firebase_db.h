#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "online/data_packet_to_firebase_statistics.h"
#include "services/database/db_path.h"

namespace services {
class RealtimeDatabase;
}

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
    // the local ghost folder.
    static std::string AppVersion();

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
