/*
 * Keeps accounts and their key/value records in one SQLite connection and runs local server
 * functions against them. The data calls of AccountStore hold the mutex in Impl from start to end
 * and turn SQLite errors into results through Failure. A local function reaches the records
 * through LocalUserData, which goes back through the same store calls, so each of its reads and
 * writes takes the lock anew.
 */
#include "services/cloudsave/account_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>
#include <random>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/core/private_sqlite.h"
#include "services/core/text_safety.h"

namespace services {
namespace {

// Two 32-bit words give 8 digits each, top four bits first: 0x1A2B3C4D adds "1A2B3C4D".
std::string NewPlayerId() {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::random_device entropy;
    std::string id;
    for (int word = 0; word < 2; ++word) {
        std::uint32_t bits = entropy();
        for (int i = 0; i < 8; ++i, bits <<= 4)
            id += kHex[bits >> 28];
    }
    return id;
}

// The fields have fixed widths, so the texts sort in time order. tm_year counts from 1900 and
// tm_mon from 0: 124 and 1 print as 2024 and 02.
std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[64];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis));
    return text;
}

// Owns one prepared statement and finalizes it on scope exit. When preparing fails the statement
// stays null, so check Ready before binding. Parameters count from 1, columns from 0.
class Query {
public:
    Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Query() { sqlite3_finalize(statement_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool Ready() const { return statement_ != nullptr; }
    Query& Bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call. An
        // empty string binds as empty text, not NULL, which the NOT NULL columns would refuse.
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return sqlite3_step(statement_); }
    // Copies the text because SQLite's pointer lasts only until the next step or finalize; NULL
    // becomes an empty string.
    std::string Text(int column) const {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text == nullptr
                   ? std::string()
                   : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

class AccountStore::Impl {
public:
    explicit Impl(const std::string& file) {
        if (Open(file) || file == ":memory:") return;
        // The handle is closed before the file is moved. The -wal and -shm files belong to the old
        // database and must not be applied to the new one; with ec, a missing one raises no
        // exception.
        Close();
        std::error_code ec;
        std::filesystem::rename(file, file + ".broken", ec);
        std::filesystem::remove(file + "-wal", ec);
        std::filesystem::remove(file + "-shm", ec);
        engine::Log::Error("Local account store {} could not be opened ({}); moved aside as .broken", file,
                           error_);
        if (!Open(file)) engine::Log::Error("Local account store {} could not be created: {}", file, error_);
    }
    ~Impl() { Close(); }

    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Db() const { return db_; }

    // Call it with the mutex held and before any further SQLite call, since sqlite3_errmsg
    // describes the latest one.
    ServiceResult Failure() {
        return MakeError(ServiceStatus::StorageError, db_ != nullptr ? sqlite3_errmsg(db_) : error_);
    }

    std::mutex mutex;

private:
    bool Open(const std::string& file) {
        if (!OpenPrivateSqlite(file, &db_, error_)) return false;
        // IF NOT EXISTS keeps the data of an existing store. SQLite may read the file only now, so
        // one that is not a database fails here at the latest. UNIQUE makes a repeated player id
        // fail the insert instead of sharing an account.
        const char* schema =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE IF NOT EXISTS accounts (custom_id TEXT PRIMARY KEY, player_id TEXT NOT NULL "
            "UNIQUE);"
            "CREATE TABLE IF NOT EXISTS user_data (player_id TEXT NOT NULL, key TEXT NOT NULL, value TEXT "
            "NOT NULL,"
            " updated TEXT NOT NULL, PRIMARY KEY (player_id, key)) WITHOUT ROWID;";
        if (sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            error_ = sqlite3_errmsg(db_);
            return false;
        }
        return true;
    }

    // sqlite3_close refuses while statements are open, so a Query must not outlive the call that
    // made it.
    void Close() {
        if (db_ != nullptr) sqlite3_close(db_);
        db_ = nullptr;
    }

    sqlite3* db_ = nullptr;
    std::string error_;
};

AccountStore::AccountStore(const std::string& file) : impl_(std::make_unique<Impl>(file)) {}

AccountStore::~AccountStore() = default;

bool AccountStore::IsOpen() const {
    return impl_->IsOpen();
}

CloudLoginResult AccountStore::Login(const std::string& customId, bool create) {
    // Held across the search and the insert, so two threads with the same new id cannot both find
    // it missing.
    std::lock_guard lock(impl_->mutex);
    if (!impl_->IsOpen()) return WithOutcome<CloudLoginResult>(impl_->Failure());
    Query find(impl_->Db(), "SELECT player_id FROM accounts WHERE custom_id = ?1");
    if (!find.Ready()) return WithOutcome<CloudLoginResult>(impl_->Failure());
    const int rc = find.Bind(1, customId).Step();
    CloudLoginResult result;
    if (rc == SQLITE_ROW) {
        result.playerId = find.Text(0);
        return result;
    }
    // SQLITE_DONE means no such account; other codes are errors and must not lead to a new one.
    if (rc != SQLITE_DONE) return WithOutcome<CloudLoginResult>(impl_->Failure());
    if (!create)
        return MakeError<CloudLoginResult>(ServiceStatus::NotFound,
                                           "AccountNotFound: no account for this id");
    Query insert(impl_->Db(), "INSERT INTO accounts (custom_id, player_id) VALUES (?1, ?2)");
    result.playerId = NewPlayerId();
    if (!insert.Ready() || insert.Bind(1, customId).Bind(2, result.playerId).Step() != SQLITE_DONE) {
        return WithOutcome<CloudLoginResult>(impl_->Failure());
    }
    result.newlyCreated = true;
    return result;
}

UserDataResult AccountStore::GetUserData(const std::string& playerId, const std::vector<std::string>& keys) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->IsOpen()) return WithOutcome<UserDataResult>(impl_->Failure());
    Query select(impl_->Db(), "SELECT key, value, updated FROM user_data WHERE player_id = ?1 ORDER BY key");
    if (!select.Ready()) return WithOutcome<UserDataResult>(impl_->Failure());
    select.Bind(1, playerId);
    UserDataResult result;
    int rc = SQLITE_ROW;
    while ((rc = select.Step()) == SQLITE_ROW) {
        std::string key = select.Text(0);
        // Filtered here because the number of keys varies. Asking for "a" and "c" when "a" and "b"
        // are stored returns just "a", with no error for "c".
        if (!keys.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) continue;
        result.data[key] = UserDataRecord{select.Text(1), select.Text(2)};
    }
    // An error part way discards the rows read so far, so a partial set is not taken for the
    // whole.
    if (rc != SQLITE_DONE) return WithOutcome<UserDataResult>(impl_->Failure());
    return result;
}

ServiceResult AccountStore::UpdateUserData(const std::string& playerId,
                                           const std::map<std::string, std::string>& data) {
    std::lock_guard lock(impl_->mutex);
    if (!impl_->IsOpen()) return impl_->Failure();
    sqlite3* db = impl_->Db();
    // Takes the write lock at the start, so another writer's lock shows up before any row is
    // written. The records are stored all together or not at all, with one shared time; keys not
    // in data stay as they are.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return impl_->Failure();
    const std::string now = UtcNow();
    bool ok = true;
    for (auto it = data.begin(); ok && it != data.end(); ++it) {
        Query upsert(
            db, "INSERT OR REPLACE INTO user_data (player_id, key, value, updated) VALUES (?1, ?2, ?3, ?4)");
        ok = upsert.Ready() &&
             upsert.Bind(1, playerId).Bind(2, it->first).Bind(3, it->second).Bind(4, now).Step() ==
                 SQLITE_DONE;
    }
    if (!ok || sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // Read before ROLLBACK, which would replace the error message.
        ServiceResult failure = impl_->Failure();
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failure;
    }
    return {};
}

// A storage error and a missing key both give nullopt; the caller cannot tell them apart.
std::optional<UserDataRecord> LocalUserData::Get(const std::string& key) {
    UserDataResult result = store_.GetUserData(playerId_, {key});
    const auto it = result.data.find(key);
    if (!result.Ok() || it == result.data.end()) return std::nullopt;
    return it->second;
}

// Repeats the checks of CloudSave::UpdateUserData, because local functions write to the store
// directly. False means either a refused value or a failed write.
bool LocalUserData::Set(const std::string& key, const std::string& value) {
    if (!IsPlainName(key) || value.size() > kMaxUserDataValueBytes || !IsValidUtf8(value)) return false;
    return store_.UpdateUserData(playerId_, {{key, value}}).Ok();
}

FunctionResult RunLocalCloudFunction(const LocalCloudFunction& function, const nlohmann::json& parameter,
                                     AccountStore& store, const std::string& playerId) {
    FunctionResult result;
    if (!function) {
        result.status = ServiceStatus::FunctionError;
        result.message = "CloudScriptNotFound";
        return result;
    }
    LocalUserData data(store, playerId);
    // Each Set commits by itself, so writes made before an exception stay. The conversion to
    // JsonValue is inside the try too, so its exceptions also end in FunctionError.
    try {
        result.result = JsonValue(function(parameter, data));
    } catch (const std::exception& e) {
        result.status = ServiceStatus::FunctionError;
        result.message = SanitizeForLog(e.what());
    }
    return result;
}

}  // namespace services
