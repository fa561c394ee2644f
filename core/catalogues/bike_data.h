#pragma once

#include "core/catalogues/bike.h"
#include "core/catalogues/currency.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One bike of the catalogue.
struct BikeDataSO {
    int id = 0;  // the Bike value; lookups by id compare this
    std::string Name = "Name";
    Currency CurrencyUsedToUnlock = Currency::None;
    int Price = 0;
    float TopSpeed = 0, Acceleration = 0, SpinSpeed = 0;  // authored figures, not read by the game
    Bike BikeType = Bike::Null;
    std::string BikePrefabForGarage;  // menu model template (carries MenuBikeParts)
    std::string BikePrefab;           // gameplay bike template
    std::string BikeSprite;
};

// The bike catalogue in garage order. Position 0 holds an entry the index lookups skip; entries may be empty.
class BikeDataStorageSO {
public:
    std::vector<std::optional<BikeDataSO>> BikeDataSOsOrdered;

    // The resource "Json/Bikes".
    static BikeDataStorageSO Load();

    const BikeDataSO* GetBikeDataForId(int id) const;
    // Position of the bike from position 1 on; -1 when absent.
    int GetBikeIndexFromId(int id) const;
    int GetBikeIdFromIndex(int index) const;
    // The neighbour in garage order, wrapping from the last bike to position 1 and back; an absent id
    // gives the last bike either way.
    int GetNextBikeInOrderFromId(int id, bool isNext) const;
};

// Levels at which a rewarded test drive of each bike is offered, indexed by the Bike value.
class BikeTestDriveUnlockAtLevel {
public:
    struct BikeTestDriveLevel {
        std::string BikeName;
        Bike BikeType = Bike::Null;
        int UnlockAtLevel = -1;  // a level order number; -1 never offered
    };

    std::vector<BikeTestDriveLevel> TestDriveUnlockedAt;

    // The resource "Json/BikeTestDrives".
    static BikeTestDriveUnlockAtLevel Load();

    // -1 as well for a bike the table lacks.
    int GetBikeTestDriveLevel(Bike bike) const;
    // A random one of the last `top` entries (by level) below the highest open level; Trial when none.
    Bike GetHighestAvailableTestDrives(int top) const;
};

bool ReadJson(std::string_view text, BikeDataStorageSO& out, std::string& error);
bool ReadJson(std::string_view text, BikeTestDriveUnlockAtLevel& out, std::string& error);
