#pragma once

#include "core/catalogues/bike.h"
#include "core/catalogues/bike_data.h"
#include "engine/scene/singleton.h"

#include <string>
#include <string_view>
#include <vector>

// Material of a support stand and other built scenery; indexes GameData::Materials.
enum class MaterialType : int {
    None = 0,
    Plank = 1,
    Steel = 2,
    WoodRailing = 3,
    RustedSteel1 = 4,
    RustedSteel2 = 5,
    RustedSteel3 = 6,
    White = 7
};

// Scene-wide content: bike templates through the catalogue, materials, the ghost material and region flags.
class GameData {
public:
    static constexpr std::size_t kDefaultFlag = 135;

    static GameData* Instance() { return engine::Singleton<GameData>::Get(); }

    // Registers itself when no GameData is registered; a later one stays unregistered.
    GameData(::BikeDataStorageSO bikes, std::vector<std::string> materials, std::string ghostMaterial,
             std::vector<std::string> flagSprites);
    GameData();  // the shipped "Json/GameData" and bike catalogue
    ~GameData();
    GameData(const GameData&) = delete;
    GameData& operator=(const GameData&) = delete;

    // The gameplay template of the bike; empty when the catalogue lacks it.
    std::string GetBikePrefab(Bike bike) const;
    // Materials[type]; empty for a type past the table.
    std::string GetMaterial(MaterialType type) const;
    const std::string& GetGhostMaterial() const { return GhostMaterial; }
    // The sprite named by the lower-cased code; the default flag for an empty or unknown code.
    std::string GetFlagSprite(std::string_view flag) const;
    std::string DEBUG_EDITOR_ONLY_GetRandomFlag() const;

    std::vector<std::string> Bikes;
    ::BikeDataStorageSO BikeDataStorageSO;
    std::vector<std::string> Materials;
    std::string GhostMaterial;
    std::vector<std::string> FlagSprites;  // sprite assets, each file named by its region code

private:
};

// The sprite's name: its file name without folder and extension.
std::string SpriteName(std::string_view asset);
