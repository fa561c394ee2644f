#pragma once

#include <string>

struct sqlite3;

namespace services {

// Opens the SQLite file of the player's data, creating it when missing as a 0600 file first (SQLite would
// make it with the process's default mode, and its journals take the file's); ":memory:" opens a database
// in memory. Waits up to two seconds on a lock. On failure false with the reason in error; *db may still
// hold a handle to close.
bool OpenPrivateSqlite(const std::string& file, sqlite3** db, std::string& error);

}  // namespace services
