// The tournament's nodes of the database: the drive count of a level, the drives of its rounds and the
// players' profiles. What comes back is other players' data: it is checked before anyone sees it.
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "core/ghost/track_data.h"
#include "core/helpers/string_compression.h"
#include "engine/base/log.h"
#include "online/firebase_db.h"
#include "online/tournament/received_profile.h"
#include "services/core/text_safety.h"
#include "services/database/realtime_database.h"

namespace {

// Gives the member as an int, or nothing when it is missing, not an integer or outside the range
// of int. A float is refused even when whole, so 5.0 does not pass.
std::optional<int> IntMember(const nlohmann::json& node, const char* key) {
    const auto it = node.find(key);
    if (it == node.end() || !it->is_number_integer()) return std::nullopt;
    // is_number_integer is true for signed and unsigned values alike, so the unsigned kind must be
    // handled first. Read as signed, 18446744073709551615 would turn into -1 and pass the range
    // check below.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    const auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(v);
}

// The record of a drive node, T, K, D, P and B with their types; nothing for any other shape. The
// compressed texts' caps are the codec's.
std::optional<TrackDataCompressed> DriveRecordFrom(const nlohmann::json& node) {
    // Shape, types and text sizes are all settled here, before GetDecompressed does any work on
    // the record.
    if (!node.is_object()) return std::nullopt;
    TrackDataCompressed record;
    const std::optional<int> time = IntMember(node, "T");
    const std::optional<int> bike = IntMember(node, "B");
    // Both numbers are required; unlike K, neither has a default that would make sense of a
    // missing member.
    if (!time || !bike) return std::nullopt;
    record.T = *time;
    record.B = *bike;
    // Each key is paired with a pointer to its field, so the three texts go through the same
    // checks and land directly in the record.
    for (auto [key, target] :
         {std::pair{"K", &record.K}, std::pair{"D", &record.D}, std::pair{"P", &record.P}}) {
        const auto it = node.find(key);
        // A drive without deaths may come without its empty death list.
        if (it == node.end() && std::string_view(key) == "K") continue;
        if (it == node.end() || !it->is_string()) return std::nullopt;
        *target = it->get<std::string>();
        // A text exactly at the cap still passes; one character more refuses the whole record.
        if (target->size() > StringCompression::kMaxCompressedTextLength) return std::nullopt;
    }
    return record;
}

// A count node: a whole number from 0 up, as a number or as decimal text.
std::optional<int> CountFrom(const nlohmann::json& node) {
    // The JSON parser stores whole numbers from 0 up as unsigned, so this is the usual branch for
    // a count. It has to come before the is_number_integer test, which would otherwise refuse
    // these values as well.
    if (node.is_number_unsigned()) {
        const auto v = node.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return std::nullopt;
        return static_cast<int>(v);
    }
    if (node.is_number_integer()) return std::nullopt;  // negative
    if (node.is_number_float()) {
        const double v = node.get<double>();
        // The range is tested before the cast, because converting a double that does not fit in an
        // int is undefined. The cast back then finds fractions: 3.0 gives 3, but 3.5 becomes 3,
        // differs from the original and is refused.
        if (v >= 0 && v <= std::numeric_limits<int>::max() && v == static_cast<double>(static_cast<int>(v)))
            return static_cast<int>(v);
        return std::nullopt;
    }
    if (node.is_string()) {
        const std::string& text = node.get_ref<const std::string&>();
        // Nine digits reach at most 999999999, which fits in an int, so the loop needs no overflow
        // check. The price is that "1000000000" is refused although it would fit. Leading zeros
        // are fine.
        if (text.empty() || text.size() > 9) return std::nullopt;
        int v = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            // For "12", v goes from 0 to 1 and then to 1 * 10 + 2 = 12.
            v = v * 10 + (c - '0');
        }
        return v;
    }
    return std::nullopt;
}

// Calling an empty std::function throws, so the optional error callback is invoked through this
// check.
void Fail(const FirebaseDb::ErrorCallback& errorCallback) {
    if (errorCallback) errorCallback();
}

}  // namespace

// The counterpart of DriveRecordFrom: keys and value types must change in both together, or stored
// drives stop being readable. The list becomes a JSON object, not an array, because each entry is
// a pair that starts with a string.
nlohmann::json FirebaseDb::DriveRecordJson(const TrackDataCompressed& record) {
    return nlohmann::json{
        {"T", record.T}, {"K", record.K}, {"D", record.D}, {"P", record.P}, {"B", record.B}};
}

void FirebaseDb::SetTournamentChildCountForLevel(int lvl, int childCount) {
    services::RealtimeDatabase* database = DatabaseRef();
    if (database == nullptr) {
        engine::Log::Error("Child count not set: the database is not ready");
        return;
    }
    // The count sits directly under the level, beside its round nodes, so it is kept per level and
    // not per round.
    database->Set(GetTournamentRef(lvl).Child(TournamentChildCountKey), childCount,
                  [](const services::DbWriteResult& written) {
                      if (written.Ok()) engine::Log::Info("child count set");
                  });
}

void FirebaseDb::GetTournamentChildCountForLevel(int lvl, CountCallback callback,
                                                 ErrorCallback errorCallback) {
    services::RealtimeDatabase* database = DatabaseRef();
    if (database == nullptr) {
        engine::Log::Error("Child count not read: the database is not ready");
        Fail(errorCallback);
        return;
    }
    // Both callbacks are moved into the handler, since the answer comes after this function has
    // returned and its parameters are gone.
    database->Get(GetTournamentRef(lvl).Child(TournamentChildCountKey),
                  [callback = std::move(callback),
                   errorCallback = std::move(errorCallback)](const services::DbReadResult& read) {
                      // Failure is tested before absence: a read that failed says nothing about
                      // the level and must not be reported as a count of 0.
                      if (!read.Ok()) {
                          Fail(errorCallback);
                          return;
                      }
                      if (!read.Exists()) {
                          engine::Log::Info("not found, child count 0");
                          if (callback) callback(0);
                          return;
                      }
                      const std::optional<int> count = CountFrom(read.value.Get());
                      if (!count) {
                          // The stored value comes from outside the game, so it goes through
                          // SanitizeForLog before it is written to the log.
                          engine::Log::Error("Child count is not a count: " +
                                             services::SanitizeForLog(read.value.Dump(), 40));
                          Fail(errorCallback);
                          return;
                      }
                      engine::Log::Info("Found: " + std::to_string(*count));
                      if (callback) callback(*count);
                  });
}

// The callback means success only. A database that is not ready, a drive that cannot be compressed
// and a failed write are logged, and the caller hears nothing, so it must not wait on the
// callback.
void FirebaseDb::SendTournamentDrive(const TrackData& data, int lvl, int round, int slot,
                                     std::function<void()> callback) {
    services::RealtimeDatabase* database = DatabaseRef();
    if (database == nullptr) {
        engine::Log::Error("Drive not sent: the database is not ready");
        return;
    }
    // Compression comes before the write and may yield nothing; in that case the slot is left
    // untouched.
    const std::optional<TrackDataCompressed> record = data.GetCompressed();
    if (!record) {
        engine::Log::Error("fuu fuu: the drive has no samples");
        return;
    }
    database->Set(GetTournamentSlotRef(lvl, round, slot), DriveRecordJson(*record),
                  [callback = std::move(callback)](const services::DbWriteResult& written) {
                      if (!written.Ok()) {
                          engine::Log::Error("fuu fuu: " + written.Describe());
                          return;
                      }
                      if (callback) callback();
                  });
}

void FirebaseDb::GetTournamentDrive(int lvl, int round, int slot, DriveCallback callback,
                                    ErrorCallback errorCallback) {
    services::RealtimeDatabase* database = DatabaseRef();
    if (database == nullptr) {
        engine::Log::Error("Drive not read: the database is not ready");
        Fail(errorCallback);
        return;
    }
    database->Get(GetTournamentSlotRef(lvl, round, slot),
                  [callback = std::move(callback),
                   errorCallback = std::move(errorCallback)](const services::DbReadResult& read) {
                      if (!read.Ok()) {
                          Fail(errorCallback);
                          engine::Log::Error("FB DL FAIL!!");
                          return;
                      }
                      // An empty slot is an ordinary outcome, so it takes the error path without a
                      // log line.
                      if (!read.Exists()) {
                          Fail(errorCallback);
                          return;
                      }
                      const std::optional<TrackDataCompressed> record = DriveRecordFrom(read.value.Get());
                      // Two stages, either of which may refuse: first the shape of the record,
                      // then its decompression. A refused record skips the second stage, and both
                      // cases end as an empty drive.
                      std::optional<TrackData> drive = record ? record->GetDecompressed() : std::nullopt;
                      if (!drive) {
                          // Only a wrong shape is logged here; a record that fails to decompress
                          // goes to the error callback without a message from this function.
                          if (!record)
                              engine::Log::Error("Ghost drive could not be read: not a drive record");
                          Fail(errorCallback);
                          return;
                      }
                      // The profile carried inside the drive is adjusted before the callback,
                      // which receives a const reference and could not do it itself. That
                      // reference is to a local, so a callback must copy whatever it wants to
                      // keep.
                      received_profile::MakeFitToShow(drive->Profile);
                      if (callback) callback(*drive);
                  });
}

void FirebaseDb::SendTournamentProfile(const PlayerProfile& data, int slot) {
    services::RealtimeDatabase* database = DatabaseRef();
    if (database == nullptr) {
        engine::Log::Error("Profile not sent: the database is not ready");
        return;
    }
    // Two steps pack the profile: a compact record first, then compressed text.
    // GetTournamentProfile undoes them in reverse with Decompress, ReadJson and GetDecompressed,
    // so a change to either step needs its match there.
    database->Set(GetTournamentProfilesRef(slot), StringCompression::Compress(data.GetCompressed()));
}

void FirebaseDb::GetTournamentProfile(int slot, ProfileCallback callback, ErrorCallback errorCallback) {
    services::RealtimeDatabase* database = DatabaseRef();
    if (database == nullptr) {
        engine::Log::Error("Profile not read: the database is not ready");
        Fail(errorCallback);
        return;
    }
    database->Get(GetTournamentProfilesRef(slot), [callback = std::move(callback),
                                                   errorCallback = std::move(errorCallback)](
                                                      const services::DbReadResult& read) {
        // One test covers a failed read, an empty slot and a node of the wrong type, and none of
        // them is logged. Existence is checked first, so the value is looked at only when there is
        // one.
        if (!read.Exists() || !read.value.Get().is_string()) {
            Fail(errorCallback);
            return;
        }
        // Shared by the two steps below, so the log line reports whichever of them failed.
        std::string error;
        const std::optional<std::string> text =
            StringCompression::Decompress(read.value.Get().get_ref<const std::string&>(), &error);
        PlayerProfileCompressed record;
        // ReadJson runs only when decompression gave a text; the short circuit keeps *text from
        // being read while empty.
        if (!text || !ReadJson(*text, record, error)) {
            engine::Log::Error("Profile could not be read: " + services::SanitizeForLog(error, 80));
            Fail(errorCallback);
            return;
        }
        PlayerProfile profile = record.GetDecompressed();
        // Must precede the callback, which gets a const reference to this local and has to copy
        // what it keeps.
        received_profile::MakeFitToShow(profile);
        if (callback) callback(profile);
    });
}
