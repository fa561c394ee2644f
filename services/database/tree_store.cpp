/*
 * Keeps a JSON tree in one SQLite table with a row for each primitive, keyed by its full path.
 * Writing deletes the old rows of a subtree and inserts the new leaves in one transaction; reading
 * collects the rows of a range and rebuilds the nesting. Nulls and empty containers leave no rows,
 * so a missing path and an empty one read alike. TreeStore checks arguments and takes the mutex,
 * and Impl does the SQLite work and expects the lock to be held.
 */
#include "services/database/tree_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/core/bounded_json.h"
#include "services/core/private_sqlite.h"

namespace services {

const char* SeedOutcomeName(SeedOutcome outcome) {
    // Without a default case the compiler can warn when an enumerator is added but not named here.
    switch (outcome) {
        case SeedOutcome::Seeded:
            return "Seeded";
        case SeedOutcome::AlreadyFilled:
            return "AlreadyFilled";
        case SeedOutcome::NoSeedFile:
            return "NoSeedFile";
        case SeedOutcome::BadSeedFile:
            return "BadSeedFile";
        case SeedOutcome::StoreFailed:
            return "StoreFailed";
    }
    return "Unknown";
}

namespace {

using nlohmann::json;

// Stored paths join keys with '/'; the root is "". Since no key holds '/', the rows of a subtree below
// p are exactly those in [p + "/", p + "0"): '0' follows '/' in byte order.
std::string RowPrefix(const std::string& path) {
    // Rows have no leading slash, so the root's prefix is empty. For "users" the range runs from
    // "users/" up to "users0".
    return path.empty() ? std::string() : path + "/";
}
// Of no use for the root, where "0" would cut off most keys; the root has statements without a
// range instead.
std::string RowEnd(const std::string& path) {
    return path + "0";
}

// Turns objects whose keys are array indices into arrays, deepest first.
void RenderArrays(json& node) {
    if (!node.is_object()) return;
    long long largest = -1;
    bool indices = !node.empty();
    for (auto& [key, child] : node.items()) {
        // Children are rendered even after a key has ruled out an array for this node, since they
        // may be arrays themselves.
        RenderArrays(child);
        const auto index = DbIntegerKey(key);
        if (!index || *index < 0) {
            indices = false;
        } else if (*index > largest) {
            largest = *index;
        }
    }
    // An array is made only when more than half of its slots are filled. Keys 0, 1 and 3 give 6 >
    // 4 and become an array with a null at 2; keys 0 and 3 give 4 <= 4 and stay an object. This
    // also keeps a lone key such as "2000000000" from allocating a huge array.
    if (!indices || 2 * static_cast<long long>(node.size()) <= largest + 1) return;
    json array = json::array();
    array.get_ref<json::array_t&>().resize(static_cast<std::size_t>(largest + 1));
    for (auto& [key, child] : node.items())
        array[static_cast<std::size_t>(*DbIntegerKey(key))] = std::move(child);
    node = std::move(array);
}

// True when writing the value leaves at least one primitive in the tree.
bool HasLeaves(const json& value) {
    // Nulls and empty containers store nothing, so {"a":{"b":null}} has no leaves.
    if (!value.is_object() && !value.is_array()) return !value.is_null();
    for (const json& child : value) {
        if (HasLeaves(child)) return true;
    }
    return false;
}

// A statement prepared once the database is open, dropped before it closes.
class Prepared {
public:
    // One use: the bindings and the reset at its end. A statement left part-way holds a read transaction
    // open, which keeps the write-ahead log from being checkpointed.
    class Use {
    public:
        // Does not own the statement, so it must end before the Prepared is reset.
        explicit Use(sqlite3_stmt* statement) : statement_(statement) {}
        ~Use() {
            // sqlite3_reset keeps the bindings, so they are cleared separately and no old value
            // reaches the next use.
            sqlite3_reset(statement_);
            sqlite3_clear_bindings(statement_);
        }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        operator sqlite3_stmt*() const { return statement_; }

    private:
        sqlite3_stmt* statement_;
    };

    Prepared() = default;
    ~Prepared() { Reset(); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;

    void Prepare(sqlite3* db, const char* sql) {
        Reset();
        // The return code is not looked at: on failure SQLite sets the statement to null, which
        // Ready() reports.
        sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
    }
    void Reset() {
        // Finalizing a null statement does nothing, so Reset may be called at any time.
        sqlite3_finalize(statement_);
        statement_ = nullptr;
    }
    bool Ready() const { return statement_ != nullptr; }
    // Keep the result in a named variable: a temporary would reset the statement before it is
    // stepped.
    Use Begin() { return Use(statement_); }

private:
    sqlite3_stmt* statement_ = nullptr;
};

void Bind(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so temporaries such as RowPrefix(path) can be
    // bound.
    sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string Column(sqlite3_stmt* statement, int index) {
    // The text is fetched before its length, as sqlite3_column_bytes then counts the bytes of that
    // same UTF-8 form.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
    return text == nullptr
               ? std::string()
               : std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, index)));
}

}  // namespace

// Owns the connection and its prepared statements. It never locks by itself; TreeStore holds the
// mutex around calls that touch the database.
class TreeStore::Impl {
public:
    explicit Impl(const std::string& file) {
        if (Open(file)) return;
        if (file == ":memory:") return;
        // A file that is not a database (or is damaged) would block the tree for good; keep it for a
        // look and start afresh.
        Close();
        std::error_code ec;
        std::filesystem::rename(file, file + ".broken", ec);
        // The side files belong to the database just moved away and must not be applied to the new
        // one.
        std::filesystem::remove(file + "-wal", ec);
        std::filesystem::remove(file + "-shm", ec);
        engine::Log::Error("Local database {} could not be opened ({}); moved aside as .broken", file,
                           error_);
        if (!Open(file)) engine::Log::Error("Local database {} could not be created: {}", file, error_);
    }

    ~Impl() { Close(); }

    bool IsOpen() const { return db_ != nullptr; }
    const std::string& Error() const { return error_; }

    ServiceResult Get(const std::string& path, std::size_t depth, const DbQuery& query, json& out) {
        std::vector<std::pair<std::string, std::string>> rows;
        if (!ReadRows(path, rows)) return StorageFailure();
        const std::string prefix = RowPrefix(path);
        // Stays null when no row is found, which is how a missing path reads as null with success.
        json tree;
        for (auto& [rowPath, text] : rows) {
            // Parsing without exceptions marks bad text as discarded, so a damaged row becomes an
            // error result.
            json leaf = json::parse(text, nullptr, false);
            if (leaf.is_discarded())
                return MakeError(ServiceStatus::StorageError, "damaged value in the local database");
            if (rowPath == path) {
                out = std::move(leaf);  // a primitive: nothing can lie below it
                return {};
            }
            const std::string_view relative = std::string_view(rowPath).substr(prefix.size());
            if (query.shallow) {
                const std::size_t slash = relative.find('/');
                const std::string child(relative.substr(0, slash));
                // For a shallow read at "users", the row "users/u1/age" gives "u1": true, and
                // "users/count" gives "count" with its own value. Further rows below "u1" just set
                // true again.
                tree[child] = slash == std::string_view::npos ? std::move(leaf) : json(true);
                continue;
            }
            Place(tree, relative, std::move(leaf), depth);
        }
        // A shallow result stays an object, because its keys are what was asked for.
        if (!query.shallow) RenderChildren(tree, query);
        out = std::move(tree);
        return {};
    }

    // Inside a transaction: the subtree at `path` and any primitive above it go, then `value`'s leaves.
    bool Replace(const std::string& path, const json& value) {
        // The root has nothing above it and owns every row, so one statement clears it.
        if (path.empty()) {
            if (!Run(deleteAll_)) return false;
        } else {
            // The node and its subtree are deleted separately because siblings sort between them:
            // "a-b" lies after "a" and before "a/".
            const auto exact = deleteExact_.Begin();
            Bind(exact, 1, path);
            if (!Step(exact)) return false;
            const auto range = deleteRange_.Begin();
            Bind(range, 1, RowPrefix(path));
            Bind(range, 2, RowEnd(path));
            if (!Step(range)) return false;
        }
        // Without leaves the write is a deletion, and a primitive higher up must survive it:
        // setting "a/b" to null leaves a value stored at "a" alone.
        if (!path.empty() && HasLeaves(value)) {
            // Primitives on the way down are replaced by the objects that now hold this value.
            std::size_t slash = std::string::npos;
            std::string ancestor = path;
            // For "a/b/c" this visits "a/b", "a" and then "". The test stands at the end so that
            // the root's own row is cleared even for a path of one key.
            do {
                slash = ancestor.rfind('/');
                ancestor = slash == std::string::npos ? std::string() : ancestor.substr(0, slash);
                const auto above = deleteExact_.Begin();
                Bind(above, 1, ancestor);
                if (!Step(above)) return false;
            } while (!ancestor.empty());
        }
        // InsertLeaves extends and shortens this one string instead of building a new path for
        // each level.
        std::string scratch = path;
        return InsertLeaves(scratch, value);
    }

    // Runs `body` so that either all of its writes are kept or none; `body` returns false to undo
    // them.
    template <class Fn>
    ServiceResult InTransaction(Fn&& body) {
        // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
        // halfway through the changes.
        if (!Exec("BEGIN IMMEDIATE")) return StorageFailure();
        if (!body() || !Exec("COMMIT")) {
            // The message is taken before the rollback, which could replace it with an error of
            // its own. A failed COMMIT may leave the transaction open, so it needs the rollback
            // too.
            ServiceResult failure = StorageFailure();
            Exec("ROLLBACK");
            return failure;
        }
        return {};
    }

    // The return value tells whether the query worked; the answer itself is in `empty`.
    bool IsEmpty(bool& empty) {
        const auto statement = any_.Begin();
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) return Fail();
        empty = rc == SQLITE_DONE;
        return true;
    }

    ServiceResult StorageFailure() const {
        // error_ holds the latest failure and is not cleared by later successes, so call this only
        // after something has failed.
        return MakeError(ServiceStatus::StorageError, error_.empty() ? "local database unavailable" : error_);
    }

private:
    bool Open(const std::string& file) {
        if (!OpenPrivateSqlite(file, &db_, error_)) return false;
        // WAL with NORMAL sync: a commit costs no fsync, and a crash loses at most the last commits.
        const bool ready =
            Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=NORMAL") &&
            Exec(
                "CREATE TABLE IF NOT EXISTS nodes (path TEXT PRIMARY KEY, value TEXT NOT NULL) "
                "WITHOUT ROWID");
        // A failed Open can leave the connection and some statements behind; Close drops them.
        if (!ready) return false;
        // Prepared after the table is created, since SQLite resolves table names at this point.
        // Path comparisons use SQLite's default byte order, on which the subtree ranges depend.
        select_.Prepare(db_, "SELECT path, value FROM nodes WHERE path >= ?1 AND path < ?2 ORDER BY path");
        selectAll_.Prepare(db_, "SELECT path, value FROM nodes ORDER BY path");
        deleteExact_.Prepare(db_, "DELETE FROM nodes WHERE path = ?1");
        deleteRange_.Prepare(db_, "DELETE FROM nodes WHERE path >= ?1 AND path < ?2");
        deleteAll_.Prepare(db_, "DELETE FROM nodes");
        insert_.Prepare(db_, "INSERT OR REPLACE INTO nodes (path, value) VALUES (?1, ?2)");
        any_.Prepare(db_, "SELECT 1 FROM nodes LIMIT 1");
        if (!select_.Ready() || !selectAll_.Ready() || !deleteExact_.Ready() || !deleteRange_.Ready() ||
            !deleteAll_.Ready() || !insert_.Ready() || !any_.Ready()) {
            return Fail();
        }
        return true;
    }

    void Close() {
        // Statements go first: sqlite3_close refuses to close a connection that still has some.
        select_.Reset();
        selectAll_.Reset();
        deleteExact_.Reset();
        deleteRange_.Reset();
        deleteAll_.Reset();
        insert_.Reset();
        any_.Reset();
        if (db_ != nullptr) sqlite3_close(db_);
        db_ = nullptr;
    }

    bool ReadRows(const std::string& path, std::vector<std::pair<std::string, std::string>>& rows) {
        if (db_ == nullptr) return false;
        const auto statement = (path.empty() ? selectAll_ : select_).Begin();
        if (!path.empty()) {
            // From p itself up to p + "0"; rows such as "p!" in between are skipped below.
            Bind(statement, 1, path);
            Bind(statement, 2, RowEnd(path));
        }
        const std::string prefix = RowPrefix(path);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            std::string rowPath = Column(statement, 0);
            // For "a" the range also returns a sibling such as "a-b", which is neither the node
            // nor below it.
            if (!path.empty() && rowPath != path && rowPath.compare(0, prefix.size(), prefix) != 0) continue;
            rows.emplace_back(std::move(rowPath), Column(statement, 1));
        }
        // The loop also ends on an error, when `rows` may hold part of the subtree; the caller
        // discards them.
        if (rc != SQLITE_DONE) return Fail();
        return true;
    }

    // Walks down from `tree`, creating objects on the way, and puts the leaf at the last key. With
    // "b/c" it enters tree["b"] and sets "c" there.
    static void Place(json& tree, std::string_view relative, json leaf, std::size_t depth) {
        json* node = &tree;
        std::size_t levels = depth;
        for (;;) {
            if (!node->is_object() && !node->is_null()) return;  // damaged rows: skip what cannot fit
            const std::size_t slash = relative.find('/');
            const std::string key(relative.substr(0, slash));
            if (slash == std::string_view::npos) {
                (*node)[key] = std::move(leaf);
                return;
            }
            // Counting starts at the depth of the queried path. Rows nested beyond kMaxDbDepth are
            // dropped, which bounds the recursion of RenderArrays.
            if (++levels > kMaxDbDepth) return;
            node = &(*node)[key];
            relative.remove_prefix(slash + 1);
        }
    }

    static void RenderChildren(json& tree, const DbQuery& query) {
        if (tree.is_object() && query.orderByKey) {
            std::vector<std::string> keys;
            for (const auto& item : tree.items())
                keys.push_back(item.key());
            // The JSON object sorts its keys as text, with "10" before "2", so key order has to be
            // established separately before limiting.
            std::sort(keys.begin(), keys.end(),
                      [](const std::string& a, const std::string& b) { return DbKeyLess(a, b); });
            std::size_t first = 0;
            std::size_t last = keys.size();
            if (query.limitToFirst) last = std::min(last, static_cast<std::size_t>(*query.limitToFirst));
            // The kept keys are those in [first, last): with five keys, limitToLast 2 gives 3 to 5
            // and limitToFirst 2 gives 0 to 2. A limit above the number of keys keeps them all.
            if (query.limitToLast && keys.size() > static_cast<std::size_t>(*query.limitToLast)) {
                first = keys.size() - static_cast<std::size_t>(*query.limitToLast);
            }
            json kept = json::object();
            for (std::size_t i = first; i < last; ++i)
                kept[keys[i]] = std::move(tree[keys[i]]);
            // The order decides only which children stay; `kept` itself again holds them in text
            // order.
            tree = std::move(kept);
        }
        // Arrays come last, because the limits above work on keys. Keeping only "2" out of 0, 1
        // and 2 leaves an object, as 2 <= 3.
        RenderArrays(tree);
    }

    bool InsertLeaves(std::string& path, const json& value) {
        if (value.is_object() || value.is_array()) {
            const std::size_t length = path.size();
            std::size_t index = 0;
            for (auto it = value.begin(); it != value.end(); ++it, ++index) {
                if (length != 0) path += '/';
                // Array elements are stored under their index: ["x", null, "y"] at "a" becomes the
                // rows "a/0" and "a/2", which RenderArrays later turns back into three elements.
                path += value.is_object() ? it.key() : std::to_string(index);
                const bool ok = InsertLeaves(path, *it);
                // Cuts the path back for the next sibling, and for the caller also when the insert
                // failed.
                path.resize(length);
                if (!ok) return false;
            }
            return true;
        }
        // Replace has already deleted the old rows, so storing nothing completes the deletion.
        if (value.is_null()) return true;
        const auto statement = insert_.Begin();
        Bind(statement, 1, path);
        // The value is stored as JSON text, which keeps the string "5" distinct from the number 5.
        Bind(statement, 2, DumpJson(value));
        return Step(statement);
    }

    bool Step(sqlite3_stmt* statement) {
        const int rc = sqlite3_step(statement);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) return Fail();
        return true;
    }

    bool Exec(const char* sql) {
        if (db_ == nullptr) return false;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) return Fail();
        return true;
    }

    bool Fail() {
        // Must run right after the failing call, since sqlite3_errmsg describes the most recent
        // one. SQLite leaves no connection when it cannot allocate one, hence the other text.
        error_ = db_ != nullptr ? sqlite3_errmsg(db_) : "out of memory";
        return false;
    }

    bool Run(Prepared& prepared) {
        const auto statement = prepared.Begin();
        return Step(statement);
    }

    sqlite3* db_ = nullptr;
    std::string error_;
    Prepared select_;
    Prepared selectAll_;
    Prepared deleteExact_;
    Prepared deleteRange_;
    Prepared deleteAll_;
    Prepared insert_;
    Prepared any_;

public:
    // Public so that TreeStore can hold it across several calls. It is not recursive, so Impl's
    // own methods must not lock it.
    std::mutex mutex;
};

TreeStore::TreeStore(const std::string& file) : impl_(std::make_unique<Impl>(file)) {}

TreeStore::~TreeStore() = default;

bool TreeStore::IsOpen() const {
    return impl_->IsOpen();
}

ServiceResult TreeStore::Get(const DbPath& path, const DbQuery& query, nlohmann::json& out) {
    std::string error;
    if (!path.IsValid()) return MakeError(ServiceStatus::InvalidArgument, "invalid path");
    if (!query.IsValid(&error)) return MakeError(ServiceStatus::InvalidArgument, error);
    std::lock_guard lock(impl_->mutex);
    if (!impl_->IsOpen()) return impl_->StorageFailure();
    // Read into a local first, so `out` is left untouched when the read fails.
    nlohmann::json value;
    ServiceResult result = impl_->Get(path.ToString(), path.Depth(), query, value);
    if (result.Ok()) out = std::move(value);
    return result;
}

ServiceResult TreeStore::Set(const DbPath& path, const nlohmann::json& value) {
    std::string error;
    if (!path.IsValid()) return MakeError(ServiceStatus::InvalidArgument, "invalid path");
    // Validation needs no shared state and is done before taking the lock.
    if (!IsValidDbValue(value, path.Depth(), &error)) return MakeError(ServiceStatus::InvalidArgument, error);
    std::lock_guard lock(impl_->mutex);
    if (!impl_->IsOpen()) return impl_->StorageFailure();
    return impl_->InTransaction([&] { return impl_->Replace(path.ToString(), value); });
}

ServiceResult TreeStore::Update(const DbPath& path, const nlohmann::json& children) {
    std::string error;
    if (!path.IsValid()) return MakeError(ServiceStatus::InvalidArgument, "invalid path");
    if (!IsValidDbUpdate(children, path.Depth(), &error))
        return MakeError(ServiceStatus::InvalidArgument, error);
    std::lock_guard lock(impl_->mutex);
    if (!impl_->IsOpen()) return impl_->StorageFailure();
    // One transaction covers all children, so a failure at any of them undoes the earlier ones.
    return impl_->InTransaction([&] {
        for (const auto& [key, value] : children.items()) {
            // Dereferencing is fine because IsValidDbUpdate has parsed the same keys. It also
            // refused overlaps, so the order of the children does not matter.
            if (!impl_->Replace(path.Join(*DbPath::Parse(key)).ToString(), value)) return false;
        }
        return true;
    });
}

ServiceResult TreeStore::Push(const DbPath& path, const nlohmann::json& value, std::string& key) {
    const std::string fresh = pushIds_.Next();
    // Takes no lock here, because Set locks and would deadlock. A child of an invalid path is
    // invalid too, so Set also refuses a bad parent.
    ServiceResult result = Set(path.Child(fresh), value);
    if (result.Ok()) key = fresh;
    return result;
}

bool TreeStore::IsEmpty() {
    std::lock_guard lock(impl_->mutex);
    bool empty = false;
    // A closed store or a failed query gives false as well, so false does not prove that there is
    // data.
    return impl_->IsOpen() && impl_->IsEmpty(empty) && empty;
}

SeedOutcome TreeStore::SeedIfEmpty(const std::filesystem::path& file, std::size_t maxBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return SeedOutcome::NoSeedFile;
    {
        // An early check that avoids reading the file for a filled store. The lock is released
        // again so that other calls need not wait for the file.
        std::lock_guard lock(impl_->mutex);
        bool empty = false;
        if (!impl_->IsOpen() || !impl_->IsEmpty(empty)) return SeedOutcome::StoreFailed;
        if (!empty) return SeedOutcome::AlreadyFilled;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // The size is checked before the buffer is allocated, so maxBytes bounds the memory used.
    if (ec || size > maxBytes) {
        engine::Log::Error("Database seed {} is too large or unreadable", file.string());
        return SeedOutcome::BadSeedFile;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    nlohmann::json tree;
    std::string error;
    // A file that shrank since its size was taken gives a short read, which sets the stream's fail
    // state and is refused here.
    if (!in || !ParseJsonBounded(text, tree, {maxBytes, static_cast<int>(kMaxDbDepth)}, &error) ||
        !IsValidDbValue(tree, 0, &error)) {
        engine::Log::Error("Database seed {} was not loaded: {}", file.string(), error);
        return SeedOutcome::BadSeedFile;
    }
    std::lock_guard lock(impl_->mutex);
    bool empty = false;
    // Checked again because another thread may have written while the file was read. The lock is
    // now held through the write, since replacing the root deletes every row.
    if (!impl_->IsEmpty(empty)) return SeedOutcome::StoreFailed;
    if (!empty) return SeedOutcome::AlreadyFilled;
    const ServiceResult result = impl_->InTransaction([&] { return impl_->Replace("", tree); });
    return result.Ok() ? SeedOutcome::Seeded : SeedOutcome::StoreFailed;
}

}  // namespace services
