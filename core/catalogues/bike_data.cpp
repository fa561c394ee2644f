/*
 * Reads the bike catalogue and the test drive table from JSON and answers questions about them.
 * Both tables depend on position: the bike list is the garage order, with position 0 left out of
 * index lookups, and the test drive table is indexed by the Bike value. The readers therefore keep
 * entries in file order. An id of 0, the value of Bike::Null, stands for no bike in the results.
 */
#include "core/catalogues/bike_data.h"

#include "core/helpers/json_helpers.h"
#include "core/helpers/json_read.h"
#include "core/progress/level_data_manager.h"
#include "engine/base/random.h"

#include <algorithm>

using json_read::Json;

BikeDataStorageSO BikeDataStorageSO::Load() {
    return JsonHelpers::GetDataFromJsonJson<BikeDataStorageSO>("Bikes", BikeDataStorageSO{});
}

// Searches from position 0, unlike GetBikeIndexFromId, so a bike held only there is found here but
// has no index. The pointer goes into the list and is valid only while the list is unchanged.
const BikeDataSO* BikeDataStorageSO::GetBikeDataForId(int id) const {
    for (const auto& entry : BikeDataSOsOrdered) {
        if (entry && entry->id == id) return &*entry;
    }
    return nullptr;
}

int BikeDataStorageSO::GetBikeIndexFromId(int id) const {
    for (std::size_t i = 1; i < BikeDataSOsOrdered.size(); ++i) {
        if (BikeDataSOsOrdered[i] && BikeDataSOsOrdered[i]->id == id) return static_cast<int>(i);
    }
    return -1;
}

// Gives 0 both for a position outside the list and for an empty entry.
int BikeDataStorageSO::GetBikeIdFromIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(BikeDataSOsOrdered.size())) return 0;
    const auto& entry = BikeDataSOsOrdered[static_cast<std::size_t>(index)];
    return entry ? entry->id : 0;
}

int BikeDataStorageSO::GetNextBikeInOrderFromId(int id, bool isNext) const {
    const int count = static_cast<int>(BikeDataSOsOrdered.size());
    if (count == 0) return 0;
    const int p = GetBikeIndexFromId(id);
    // A present bike moves one step. An absent id becomes 0 or -2, and both end in the branch for
    // the last bike. With 8 positions, going back from 1 gives 0 and so 7, while going on from 7
    // gives 8 and so 1. An empty neighbour is not stepped over; it gives 0.
    const int candidate = p >= 1 ? (isNext ? p + 1 : p - 1) : (isNext ? 0 : -2);
    int at = candidate;
    if (candidate <= 0) {
        at = count - 1;
    } else if (candidate >= count) {
        at = std::min(1, count - 1);
    }
    return GetBikeIdFromIndex(at);
}

BikeTestDriveUnlockAtLevel BikeTestDriveUnlockAtLevel::Load() {
    return JsonHelpers::GetDataFromJsonJson<BikeTestDriveUnlockAtLevel>("BikeTestDrives",
                                                                        BikeTestDriveUnlockAtLevel{});
}

// Trusts the position and does not look at BikeType, so the table must be in the order of the Bike
// values.
int BikeTestDriveUnlockAtLevel::GetBikeTestDriveLevel(Bike bike) const {
    const int at = static_cast<int>(bike);
    if (at < 0 || at >= static_cast<int>(TestDriveUnlockedAt.size())) return -1;
    return TestDriveUnlockedAt[static_cast<std::size_t>(at)].UnlockAtLevel;
}

Bike BikeTestDriveUnlockAtLevel::GetHighestAvailableTestDrives(int top) const {
    const LevelDataManager* levels = LevelDataManager::Instance();
    // Without a level manager the limit is -1, no entry passes, and the result is Trial.
    const int h = levels ? levels->_highestOpenLevelOrderNumber : -1;
    std::vector<BikeTestDriveLevel> open;
    for (const auto& e : TestDriveUnlockedAt) {
        if (e.UnlockAtLevel >= 0 && e.UnlockAtLevel < h) open.push_back(e);
    }
    std::stable_sort(open.begin(), open.end(),
                     [](const auto& a, const auto& b) { return a.UnlockAtLevel < b.UnlockAtLevel; });
    // After the sort the latest unlocks are at the end, so the surplus is cut from the front. With
    // levels 3, 8, 12 and 20, a highest open level of 15 and top 2, the choice is between 8 and
    // 12. A negative top keeps every open entry, 0 keeps none.
    if (top >= 0 && static_cast<int>(open.size()) > top) open.erase(open.begin(), open.end() - top);
    if (open.empty()) return Bike::Trial;
    return open[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(open.size())))].BikeType;
}

namespace {

std::string TextOrEmpty(const Json& j) {
    return json_read::NullableString(j).value_or("");
}

// The cast relies on kBikeNames listing the names in the order of the Bike values.
Bike ReadBike(const Json& j) {
    return static_cast<Bike>(json_read::Enum(j, kBikeNames));
}

}  // namespace

// Entries go straight into out, so after an error in a later entry it still holds the earlier
// ones.
bool ReadJson(std::string_view text, BikeDataStorageSO& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        json_read::RequireObject(j);
        const Json* list = json_read::FindMember(j, "BikeDataSOsOrdered");
        if (!list || !list->is_array()) throw json_read::ReadError("BikeDataSOsOrdered is not a list");
        for (const Json& e : *list) {
            if (e.is_null()) {
                // A null entry is kept as an empty one, since dropping it would shift the
                // positions of the bikes after it.
                out.BikeDataSOsOrdered.emplace_back();
                continue;
            }
            json_read::RequireObject(e);
            BikeDataSO b;
            json_read::Member(e, "id", b.id, json_read::Int);
            json_read::Member(e, "Name", b.Name, TextOrEmpty);
            if (const Json* m = json_read::FindMember(e, "CurrencyUsedToUnlock")) {
                b.CurrencyUsedToUnlock = static_cast<Currency>(json_read::Enum(*m, kCurrencyNames));
            }
            json_read::Member(e, "Price", b.Price, json_read::Int);
            json_read::Member(e, "TopSpeed", b.TopSpeed, json_read::Float);
            json_read::Member(e, "Acceleration", b.Acceleration, json_read::Float);
            json_read::Member(e, "SpinSpeed", b.SpinSpeed, json_read::Float);
            json_read::Member(e, "BikeType", b.BikeType, ReadBike);
            json_read::Member(e, "BikePrefabForGarage", b.BikePrefabForGarage, TextOrEmpty);
            json_read::Member(e, "BikePrefab", b.BikePrefab, TextOrEmpty);
            json_read::Member(e, "BikeSprite", b.BikeSprite, TextOrEmpty);
            out.BikeDataSOsOrdered.push_back(std::move(b));
        }
    });
}

// The list position becomes the Bike value used by GetBikeTestDriveLevel, so the file's order
// matters and null entries get no special case.
bool ReadJson(std::string_view text, BikeTestDriveUnlockAtLevel& out, std::string& error) {
    return json_read::Run(text, error, [&](const Json& j) {
        json_read::RequireObject(j);
        const Json* list = json_read::FindMember(j, "TestDriveUnlockedAt");
        if (!list || !list->is_array()) throw json_read::ReadError("TestDriveUnlockedAt is not a list");
        for (const Json& e : *list) {
            json_read::RequireObject(e);
            BikeTestDriveUnlockAtLevel::BikeTestDriveLevel level;
            json_read::Member(e, "BikeName", level.BikeName, TextOrEmpty);
            json_read::Member(e, "BikeType", level.BikeType, ReadBike);
            json_read::Member(e, "UnlockAtLevel", level.UnlockAtLevel, json_read::Int);
            out.TestDriveUnlockedAt.push_back(level);
        }
    });
}
