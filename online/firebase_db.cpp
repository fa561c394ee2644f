#include "online/firebase_db.h"

#include <algorithm>
#include <vector>

#include "engine/app/device_info.h"
#include "level/level_controller.h"
#include "online/analytics_log.h"
#include "online/firebase_common.h"

std::string FirebaseDb::AppVersion() {
    std::string version = engine::DeviceInfo::AppVersion();
    std::replace(version.begin(), version.end(), '.', '_');
    return version;
}

void FirebaseDb::SetDatabaseStatistics(const std::string& eventName, const std::string& paramName,
                                       bool isUnique, const std::string& firstParam) {
    LevelController* level = LevelController::Instance();
    if (level == nullptr || level->IsGatheringRealTimeDatabaseLevelData == 0) return;
    DataPacketToFirebaseStatistics packet{eventName, paramName, isUnique, firstParam};
    if (!FirebaseCommon::IsInitialized()) {
        FailedToSendFirebasePackage(std::move(packet));
        return;
    }
    const std::vector<DataPacketToFirebaseStatistics> queued = unSentDataPackages;
    for (const DataPacketToFirebaseStatistics& p : queued)
        Send(p);
    ResetUnSentPackages();
    Send(packet);
}

void FirebaseDb::FailedToSendFirebasePackage(DataPacketToFirebaseStatistics packet) {
    unSentDataPackages.push_back(std::move(packet));
}

void FirebaseDb::Send(const DataPacketToFirebaseStatistics& packet) {
    AnalyticsLog::Append("statistic", {packet.eventName, packet.paramName, packet.isUnique ? "unique" : "all",
                                       packet.firstParam});
}
