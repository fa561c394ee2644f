#pragma once

#include <string>
#include <vector>

#include "online/data_packet_to_firebase_statistics.h"

// The realtime database: the settings read and the statistics sender. Statistics are "statistic" lines in
// the local analytics log; the switch lives on the level controller, the queue of unsent packets here.
class FirebaseDb {
public:
    // The app's version with every "." as "_" (1.2.3 gives 1_2_3): it names the per-version nodes and
    // the local ghost folder.
    static std::string AppVersion();

    // The embedded default has no remote settings: the read changes nothing.
    static void GetAllSettingsFromFireBase() {}
    // Nothing while the level controller's statistics switch is 0 (or there is no level controller); queued
    // while the client is not initialised; otherwise the queued packets are sent, the queue is cleared,
    // and then this packet is sent.
    static void SetDatabaseStatistics(const std::string& eventName, const std::string& paramName,
                                      bool isUnique, const std::string& firstParam);

    // The statistics not sent yet (in memory only).
    static const std::vector<DataPacketToFirebaseStatistics>& UnSentPackages() { return unSentDataPackages; }
    static void FailedToSendFirebasePackage(DataPacketToFirebaseStatistics packet);
    static void ResetUnSentPackages() { unSentDataPackages.clear(); }

private:
    static void Send(const DataPacketToFirebaseStatistics& packet);

    static inline std::vector<DataPacketToFirebaseStatistics> unSentDataPackages;
};
