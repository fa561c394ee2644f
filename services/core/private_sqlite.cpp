/*
 * Opens an SQLite database, first making sure its file exists with private access.
 */
#include "services/core/private_sqlite.h"

#include <sqlite3.h>

#include "engine/app/private_files.h"

namespace services {

bool OpenPrivateSqlite(const std::string& file, sqlite3** db, std::string& error) {
    // This must come before the open, which would otherwise create the file itself. A memory
    // database has no file to prepare.
    if (file != ":memory:" && !engine::CreatePrivateFile(file, &error)) return false;
    if (sqlite3_open_v2(file.c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite leaves the handle null only when it can't allocate one, and then there is no
        // handle to ask for a message.
        error = *db != nullptr ? sqlite3_errmsg(*db) : "out of memory";
        return false;
    }
    sqlite3_busy_timeout(*db, 2000);
    return true;
}

}  // namespace services
