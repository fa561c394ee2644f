/*
 * Loads the scene-wide tables of materials and flag sprites from JSON and answers lookups into
 * them and into the bike catalogue. The default constructor lets the four-argument one claim the
 * singleton slot with empty tables, then fills them from the parsed file; the destructor releases
 * the slot. Material lookups go by enum value, flag lookups by comparing the code with the file
 * name that SpriteName cuts out of the asset path.
 */
#include "core/catalogues/game_data.h"

#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "engine/base/random.h"

namespace {

struct GameDataFile {
    std::vector<std::string> Materials;
    std::string GhostMaterial;
    std::vector<std::string> FlagSprites;
};

std::vector<std::string> Texts(const json_read::Json& j) {
    if (!j.is_array()) throw json_read::ReadError("expected a list of texts");
    std::vector<std::string> out;
    for (const auto& e : j)
        out.push_back(json_read::String(e));
    return out;
}

bool ReadJson(std::string_view text, GameDataFile& out, std::string& error) {
    return json_read::Run(text, error, [&](const json_read::Json& j) {
        json_read::RequireObject(j);
        json_read::Member(j, "Materials", out.Materials, Texts);
        json_read::Member(j, "GhostMaterial", out.GhostMaterial, json_read::String);
        json_read::Member(j, "FlagSprites", out.FlagSprites, Texts);
    });
}

GameDataFile LoadFile() {
    return JsonHelpers::GetDataFromJsonJson<GameDataFile>("GameData", GameDataFile{});
}

}  // namespace

// The folder goes first, so a dot in a folder name is not taken for the extension: "a.b/de.png"
// becomes "de.png", then "de".
std::string SpriteName(std::string_view asset) {
    const auto slash = asset.find_last_of('/');
    if (slash != std::string_view::npos) asset.remove_prefix(slash + 1);
    const auto dot = asset.find_last_of('.');
    if (dot != std::string_view::npos) asset = asset.substr(0, dot);
    return std::string(asset);
}

GameData::GameData(::BikeDataStorageSO bikes, std::vector<std::string> materials, std::string ghostMaterial,
                   std::vector<std::string> flagSprites)
    : BikeDataStorageSO(std::move(bikes)),
      Materials(std::move(materials)),
      GhostMaterial(std::move(ghostMaterial)),
      FlagSprites(std::move(flagSprites)) {
    engine::Singleton<GameData>::Claim(this);
}

// The singleton claim comes before LoadFile, so code that reaches this object through Instance()
// during the load finds empty tables.
GameData::GameData() : GameData(BikeDataStorageSO::Load(), {}, {}, {}) {
    GameDataFile file = LoadFile();
    Materials = std::move(file.Materials);
    GhostMaterial = std::move(file.GhostMaterial);
    FlagSprites = std::move(file.FlagSprites);
}

GameData::~GameData() {
    engine::Singleton<GameData>::Release(this);
}

std::string GameData::GetBikePrefab(Bike bike) const {
    const BikeDataSO* entry = BikeDataStorageSO.GetBikeDataForId(static_cast<int>(bike));
    return entry ? entry->BikePrefab : std::string();
}

std::string GameData::GetMaterial(MaterialType type) const {
    const int at = static_cast<int>(type);
    if (at < 0 || at >= static_cast<int>(Materials.size())) return {};
    return Materials[static_cast<std::size_t>(at)];
}

std::string GameData::GetFlagSprite(std::string_view flag) const {
    // Index 135 needs at least 136 sprites; a shorter table gives an empty fallback.
    const std::string fallback =
        FlagSprites.size() > kDefaultFlag ? FlagSprites[kDefaultFlag] : std::string();
    if (flag.empty()) return fallback;
    std::string lower(flag);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const std::string& sprite : FlagSprites) {
        // Just the code is lower-cased, so sprite files need lower-case names: "DE" finds
        // "flags/de.png".
        if (SpriteName(sprite) == lower) return sprite;
    }
    return fallback;
}

std::string GameData::DEBUG_EDITOR_ONLY_GetRandomFlag() const {
    if (FlagSprites.empty()) return {};
    // Range must leave out its upper bound, as the result indexes the table.
    return SpriteName(FlagSprites[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(FlagSprites.size())))]);
}
