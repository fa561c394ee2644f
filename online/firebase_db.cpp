/*
 * Builds the paths of the database tree, reads the remote statistics switch, and turns game events
 * into packets for a server function. Code that needs the database goes through DatabaseRef, which
 * gives null until the client is ready and asks for a start in the meantime. A statistic passes
 * the switch in SetDatabaseStatistics, becomes a packet in MakePacket, and is then either sent or
 * put in the static queue. Becoming ready does not empty that queue by itself: the packets wait
 * for the next SetDatabaseStatistics call.
 */
#include "online/firebase_db.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/helpers/json_writer.h"
#include "core/store/local_data_manager.h"
#include "engine/app/device_info.h"
#include "engine/base/log.h"
#include "level/level_controller.h"
#include "online/firebase_common.h"
#include "online/services/online_services.h"
#include "services/service_hub.h"

namespace {

services::DbPath Root() {
    return services::DbPath().Child(FirebaseDb::RootKey);
}

services::DbPath Tournaments() {
    return Root().Child(FirebaseDb::MultiplayerKey).Child(FirebaseDb::TournamentsKey);
}

// A whole decimal integer, as the settings node holds it.
std::optional<int> ParseDecimal(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end check is what refuses
    // "12a". A leading space or plus sign, or a number too large for int, fails through ec; "-1"
    // is accepted.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// The result is sent as a string member of the request, so the receiver has to parse it a second
// time, apart from the outer JSON.
std::string DataPacketToFirebaseStatistics::ToJson() const {
    std::string out = "{\"eventname\":";
    json_text::AppendString(out, eventname);
    out += ",\"paramname\":";
    json_text::AppendString(out, paramname);
    out += ",\"version\":";
    json_text::AppendString(out, version);
    out += ",\"unique\":";
    json_text::AppendBool(out, unique);
    out += ",\"istracked\":";
    json_text::AppendBool(out, istracked);
    out += ",\"firstparamname\":";
    json_text::AppendString(out, firstparamname);
    out += "}";
    return out;
}

std::string FirebaseDb::AppVersionOf(std::string_view version) {
    std::string out(version);
    // Dots are swapped first and do not count as a replacement, so an ordinary version stays
    // silent in the log. "1.2 (b4)" becomes "1_2 (b4)" here and "1_2__b4_" after the loop, which
    // does log.
    std::replace(out.begin(), out.end(), '.', '_');
    bool replaced = false;
    for (char& c : out) {
        // The test works on bytes, not characters: a letter of two bytes in UTF-8 becomes two
        // underscores.
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           c == '_' || c == '-';
        if (!plain) {
            c = '_';
            replaced = true;
        }
    }
    // An empty version still needs a name, since the result is used as a node of the path.
    if (out.empty()) {
        out = "0";
        replaced = true;
    }
    if (replaced) {
        static bool logged = false;
        if (!logged) engine::Log::Error("The app version is not a plain name; using \"" + out + "\"");
        logged = true;
    }
    return out;
}

std::string FirebaseDb::AppVersion() {
    // Worked out on the first call and kept for the run, so paths built early and late name the
    // same node.
    static const std::string version = AppVersionOf(engine::DeviceInfo::AppVersion());
    return version;
}

bool FirebaseDb::Initialize() {
    if (!FirebaseCommon::IsInitialized()) {
        engine::Log::Error("FB not initialized!!");
        FirebaseCommon::Initialize();
        // False even though a start was just requested: readiness comes with a later queue drain,
        // so the caller has to try again after that.
        return false;
    }
    return OnlineServices::Hub() != nullptr;
}

services::RealtimeDatabase* FirebaseDb::DatabaseRef() {
    if (!Initialize()) return nullptr;
    return &OnlineServices::Hub()->Database();
}

services::DbPath FirebaseDb::GetTournamentRef(int lvl) {
    // The version is part of the path, so builds with different versions read and write separate
    // drives and counts. Level 3 in 1.2.3 ends in Versions/1_2_3/l_3.
    return Tournaments().Child(TournamentsVersionsKey).Child(AppVersion()).Child("l_" + std::to_string(lvl));
}

services::DbPath FirebaseDb::GetTournamentRoundRef(int lvl, int round) {
    return GetTournamentRef(lvl).Child("R_" + std::to_string(round));
}

services::DbPath FirebaseDb::GetTournamentSlotRef(int lvl, int round, int slot) {
    return GetTournamentRoundRef(lvl, round).Child("D_" + std::to_string(slot));
}

// Profiles lie outside the per-version nodes, so all app versions share the same slots.
services::DbPath FirebaseDb::GetTournamentProfilesRef(int slot) {
    return Tournaments()
        .Child(TournamentsProfilesKey)
        .Child(TournamentsProfilesVersionKey)
        .Child("p_" + std::to_string(slot));
}

void FirebaseDb::GetAllSettingsFromFireBase() {
    services::RealtimeDatabase* database = DatabaseRef();
    if (database == nullptr) {
        engine::Log::Error("FAILED TO FECTH SETTINGS: the database is not ready");
        if (LevelController* level = LevelController::Instance())
            level->IsGatheringRealTimeDatabaseLevelData = 0;
        return;
    }
    database->Get(Root().Child(StatsKey).Child(SettingsKey), [](const services::DbReadResult& read) {
        if (!read.Exists() || !read.value.Get().is_object()) return;
        const nlohmann::json& settings = read.value.Get();
        const auto entry = settings.find(AllLevelStatsOnKey);
        // Only text is accepted: "1" sets the switch, while a JSON number 1 leaves it as it was.
        if (entry == settings.end() || !entry->is_string()) return;
        const std::optional<int> value = ParseDecimal(entry->get_ref<const std::string&>());
        if (!value) return;
        // The controller is looked up when the answer arrives and not captured with the request,
        // because it may have gone or been replaced in between.
        if (LevelController* level = LevelController::Instance())
            level->IsGatheringRealTimeDatabaseLevelData = *value;
    });
}

DataPacketToFirebaseStatistics FirebaseDb::MakePacket(const std::string& eventName,
                                                      const std::string& paramName, bool isUnique,
                                                      const std::string& firstParam) {
    DataPacketToFirebaseStatistics packet;
    packet.eventname = eventName;
    packet.paramname = paramName;
    packet.version = AppVersion();
    packet.unique = isUnique;
    // Derived, not passed in: an empty firstParam gives istracked false, any other text gives
    // true.
    packet.istracked = !firstParam.empty();
    packet.firstparamname = firstParam;
    return packet;
}

void FirebaseDb::SetDatabaseStatistics(const std::string& eventName, const std::string& paramName,
                                       bool isUnique, const std::string& firstParam) {
    LevelController* level = LevelController::Instance();
    // The switch is tested before the queue is considered, so an event raised while it is 0 is
    // dropped and not kept for later.
    if (level == nullptr || level->IsGatheringRealTimeDatabaseLevelData == 0) return;
    if (!FirebaseCommon::IsInitialized()) {
        FailedToSendFirebasePackage(MakePacket(eventName, paramName, isUnique, firstParam));
        return;
    }
    if (!unSentDataPackages.empty()) {
        // The queue is moved to a local list before sending, so the loop does not depend on the
        // shared vector. A moved-from vector has unspecified contents, hence the explicit clear
        // that follows.
        const std::vector<DataPacketToFirebaseStatistics> queued = std::move(unSentDataPackages);
        ResetUnSentPackages();
        for (const DataPacketToFirebaseStatistics& p : queued)
            SendDataBasePackageUsingPacket(p);
    }
    SendDataBasePackageUsingPacket(MakePacket(eventName, paramName, isUnique, firstParam));
}

// A packet that arrives here too early is logged and dropped, not queued again;
// SetDatabaseStatistics therefore checks readiness before calling.
void FirebaseDb::SendDataBasePackageUsingPacket(const DataPacketToFirebaseStatistics& package) {
    services::ServiceHub* hub = OnlineServices::Hub();
    if (hub == nullptr || !FirebaseCommon::IsInitialized()) {
        engine::Log::Error("Statistics not sent: the functions client is not ready");
        return;
    }
    const nlohmann::json data = {
        {"pfid", LocalDataManager::DeviceIdentifier()},
        {"rootpath", std::string(RootKey)},
        {"jsondata", package.ToJson()},
    };
    hub->Functions().Call("statistics", data, [](const services::FunctionResult& result) {
        if (!result.Ok()) engine::Log::Error("Statistics not sent: " + result.Describe());
    });
}

void FirebaseDb::FailedToSendFirebasePackage(DataPacketToFirebaseStatistics packet) {
    unSentDataPackages.push_back(std::move(packet));
}
