#pragma once

#include <filesystem>
#include <functional>

#include <nlohmann/json_fwd.hpp>

#include "services/database/db_path.h"
#include "services/database/tree_store.h"

namespace services {
class LocalDatabase;
}

// The tournament's bundled drives and profiles (content/online/tournament_seed.json, written by
// tools/tournament_drives), so that the daily tournament plays offline on the embedded database. Each
// level's drives go under this app version's node of the level, and the profiles under the profiles' node,
// wherever those hold nothing yet: drives and profiles the player uploaded are kept, and a new app version
// gets its own drives.
//
//   {"levels": {"<level>": {"ChildCount": n, "R_0": {"D_0": <drive record>, ...}}, ...},
//    "profiles": {"p_<slot>": "<compressed profile>", ...}}
namespace tournament_seed {

std::filesystem::path DefaultFile();

// Stores a node where its path holds nothing yet.
using Filler = std::function<services::SeedOutcome(const services::DbPath&, const nlohmann::json&)>;

// How many nodes were filled; a missing or unreadable file is logged and fills nothing.
int Apply(const Filler& fill, const std::filesystem::path& file = DefaultFile());
int Apply(services::LocalDatabase& database, const std::filesystem::path& file = DefaultFile());

}  // namespace tournament_seed
