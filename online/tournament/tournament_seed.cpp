/*
 * Offers the contents of a JSON file to a database, node by node. The overload that takes a
 * database only wraps it as a filler; the other reads and parses the file, then hands over one
 * node per level and one for all profiles. Whether a path is still empty is the filler's decision,
 * not checked here. A node that fails is logged and the rest still go in.
 */
#include "online/tournament/tournament_seed.h"

#include <charconv>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "online/firebase_db.h"
#include "services/database/local_database.h"

namespace tournament_seed {
namespace {

constexpr std::size_t kMaxSeedBytes = 16 * 1024 * 1024;

services::DbPath ProfilesRoot() {
    return services::DbPath()
        .Child(FirebaseDb::RootKey)
        .Child(FirebaseDb::MultiplayerKey)
        .Child(FirebaseDb::TournamentsKey)
        .Child(FirebaseDb::TournamentsProfilesKey)
        .Child(FirebaseDb::TournamentsProfilesVersionKey);
}

// The whole key must be a number that fits an int: "12" gives 12, while "12a", "+3" and an empty
// key give nothing. A minus sign is accepted, so "-3" gives -3.
std::optional<int> LevelIndex(const std::string& key) {
    int level = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), level);
    if (ec != std::errc() || end != key.data() + key.size() || key.empty()) return std::nullopt;
    return level;
}

}  // namespace

std::filesystem::path DefaultFile() {
    return std::filesystem::path(TB_CONTENT_DIR) / "online" / "tournament_seed.json";
}

int Apply(services::LocalDatabase& database, const std::filesystem::path& file) {
    return Apply([&database](const services::DbPath& path,
                             const nlohmann::json& value) { return database.SeedWhereMissing(path, value); },
                 file);
}

int Apply(const Filler& fillWhereMissing, const std::filesystem::path& file) {
    const std::optional<std::string> text = engine::ReadFileToString(file, kMaxSeedBytes);
    if (!text) {
        engine::Log::Error("Tournament seed " + file.string() + " could not be read");
        return 0;
    }
    // With exceptions off, malformed text yields a discarded value, which is not an object either,
    // so the one check below covers both cases.
    const nlohmann::json seed = nlohmann::json::parse(*text, nullptr, false);
    if (!seed.is_object()) {
        engine::Log::Error("Tournament seed " + file.string() + " is not a seed object");
        return 0;
    }
    int filled = 0;
    const auto fill = [&](const services::DbPath& path, const nlohmann::json& value) {
        const services::SeedOutcome outcome = fillWhereMissing(path, value);
        // Only nodes really written count. Outcomes other than the three named here pass silently.
        if (outcome == services::SeedOutcome::Seeded) ++filled;
        if (outcome == services::SeedOutcome::BadSeedFile || outcome == services::SeedOutcome::StoreFailed)
            engine::Log::Error("Tournament seed: " + path.ToString() + ": " +
                               services::SeedOutcomeName(outcome));
    };
    if (const auto levels = seed.find("levels"); levels != seed.end() && levels->is_object()) {
        for (const auto& [key, drives] : levels->items()) {
            const std::optional<int> level = LevelIndex(key);
            if (!level) {
                engine::Log::Error("Tournament seed: \"" + key + "\" is not a level index");
                continue;
            }
            fill(FirebaseDb::GetTournamentRef(*level), drives);
        }
    }
    // Offered whole as a single node, so it adds at most one to the count however many profiles it
    // holds.
    if (const auto profiles = seed.find("profiles"); profiles != seed.end()) fill(ProfilesRoot(), *profiles);
    if (filled > 0) engine::Log::Info("Tournament seed: " + std::to_string(filled) + " nodes filled");
    return filled;
}

}  // namespace tournament_seed
