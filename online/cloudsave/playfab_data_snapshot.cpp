/*
 * Moves the player's progress between the local save store, a snapshot in memory and compressed
 * JSON text. Going out, InitializeFromLocalData fills the members, ToJsonText writes them by hand
 * in a fixed order and GetJson compresses the result. Coming back, FromCompressed unpacks the text
 * for FromJsonText, which yields a snapshot when the whole document passes its checks;
 * SetLocalData then writes it to the store and has the managers reload. The parser's helpers
 * report a bad value by throwing Invalid, which FromJsonText turns into an empty result with a
 * reason.
 */
#include "online/cloudsave/playfab_data_snapshot.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <tuple>

#include <nlohmann/json.hpp>

#include "core/catalogues/bike.h"
#include "core/catalogues/item_catalogue.h"
#include "core/helpers/compression_utility.h"
#include "core/helpers/json_writer.h"
#include "core/helpers/string_compression.h"
#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/local_data_manager.h"
#include "services/core/bounded_json.h"

namespace {

using Json = nlohmann::json;

// The save keys of the owned items, in snapshot order.
using ItemGetter = std::optional<std::vector<int>> (LocalDataManager::*)() const;
using ItemSetter = void (LocalDataManager::*)(const std::optional<std::vector<int>>&);
// Index i means the same slot here, in kItemSlots and in PlayfabDataSnapshot::Items, and position
// is all that identifies a slot in the JSON. Reordering the table would load the ids of stored
// copies into the wrong slot.
constexpr std::array<std::pair<ItemGetter, ItemSetter>, 6> kItemKeys = {{
    {&LocalDataManager::PlayerOwnedHeadItems, &LocalDataManager::SetPlayerOwnedHeadItems},
    {&LocalDataManager::PlayerOwnedChestItems, &LocalDataManager::SetPlayerOwnedChestItems},
    {&LocalDataManager::PlayerOwnedBackItems, &LocalDataManager::SetPlayerOwnedBackItems},
    {&LocalDataManager::PlayerOwnedLegItems, &LocalDataManager::SetPlayerOwnedLegItems},
    {&LocalDataManager::PlayerOwnedHandItems, &LocalDataManager::SetPlayerOwnedHandItems},
    {&LocalDataManager::PlayerOwnedFeetItems, &LocalDataManager::SetPlayerOwnedFeetItems},
}};
// Snapshot slot i is this catalogue slot.
constexpr std::array<ItemEquipmentSlot, 6> kItemSlots = {ItemEquipmentSlot::Head,  ItemEquipmentSlot::Torso,
                                                         ItemEquipmentSlot::Back,  ItemEquipmentSlot::Legs,
                                                         ItemEquipmentSlot::Hands, ItemEquipmentSlot::Feet};

// Thrown by the checks below and caught in FromJsonText. It does not derive from std::exception,
// so it needs the catch clause of its own there.
struct Invalid {
    std::string why;
};

// Compares as long long before narrowing, so 3000000000 is refused as out of range instead of
// wrapping in the cast to int. A number written as 5.0 is floating-point to the JSON library and
// is refused too. Both bounds are inclusive.
int Count(const Json& value, const char* name, int min, int max) {
    if (!value.is_number_integer()) throw Invalid{std::string(name) + " is not a whole number"};
    const long long v = value.get<long long>();
    if (v < min || v > max) throw Invalid{std::string(name) + " is out of range"};
    return static_cast<int>(v);
}

std::vector<int> IntArray(const Json& value, const char* name, std::size_t maxSize, int min, int max) {
    if (!value.is_array()) throw Invalid{std::string(name) + " is not a list"};
    // Checked before the reserve, so an oversized list is refused before memory is set aside for
    // its copy.
    if (value.size() > maxSize) throw Invalid{std::string(name) + " is too long"};
    std::vector<int> out;
    out.reserve(value.size());
    for (const Json& e : value)
        out.push_back(Count(e, name, min, max));
    return out;
}

std::vector<float> TimeArray(const Json& value, const char* name) {
    if (!value.is_array()) throw Invalid{std::string(name) + " is not a list"};
    if (value.size() > PlayfabDataSnapshot::kMaxLevels) throw Invalid{std::string(name) + " is too long"};
    std::vector<float> out;
    out.reserve(value.size());
    for (const Json& e : value) {
        if (!e.is_number()) throw Invalid{std::string(name) + " holds a value that is not a number"};
        const double t = e.get<double>();
        // Tested as a double before the cast to float; kNoTime itself is still accepted.
        if (!std::isfinite(t) || t < 0.0 || t > LevelDataManager::kNoTime)
            throw Invalid{std::string(name) + " holds a time out of range"};
        out.push_back(static_cast<float>(t));
    }
    return out;
}

void AppendInts(std::string& out, const std::vector<int>& values) {
    out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += ',';
        json_text::AppendInt(out, values[i]);
    }
    out += ']';
}

// Keeps absent and empty apart: no list is written as null, an empty one as []. FromJsonText reads
// null back as no list, which SetLocalData then skips.
void AppendFloats(std::string& out, const std::optional<std::vector<float>>& values) {
    if (!values) return json_text::AppendNull(out);
    out += '[';
    for (std::size_t i = 0; i < values->size(); ++i) {
        if (i > 0) out += ',';
        json_text::AppendFloat(out, (*values)[i]);
    }
    out += ']';
}

// In a parsed snapshot the sum is at most 2 rounds x 10000 levels x 3 stars = 60000, so an int
// holds it.
int TotalStars(const PlayfabDataSnapshot& s) {
    return std::accumulate(s.LvlStars.begin(), s.LvlStars.end(), 0) +
           std::accumulate(s.LvlStars2.begin(), s.LvlStars2.end(), 0);
}

std::size_t OwnedItems(const PlayfabDataSnapshot& s) {
    std::size_t n = 0;
    for (const auto& slot : s.Items)
        n += slot ? slot->size() : 0;
    return n;
}

}  // namespace

// Without a store the members keep their present values. Missing stars and bikes become empty
// lists, while item slots and times stay optional, so the JSON can still say that nothing was
// stored.
void PlayfabDataSnapshot::InitializeFromLocalData() {
    const LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr) return;
    Gems = store->Gems();
    Coins = store->Coins();
    XP = store->PlayerExperience();
    Level = store->PlayerLevel();
    LvlStars = store->LevelStars().value_or(std::vector<int>{});
    LvlStars2 = store->LevelStarsSecondRound().value_or(std::vector<int>{});
    for (std::size_t i = 0; i < kItemKeys.size(); ++i)
        Items[i] = (store->*kItemKeys[i].first)();
    Bikes = store->PlayerBikes().value_or(std::vector<int>{});
    LvlTimes = store->LevelTimes();
    LvlTimes2 = store->LevelTimesSecondRound();
}

void PlayfabDataSnapshot::SetLocalData() const {
    LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr) return;
    store->SetGems(Gems);
    store->SetCoins(Coins);
    store->SetPlayerExperience(XP);
    store->SetPlayerLevel(Level);
    store->SetLevelStars(LvlStars);
    store->SetLevelStarsSecondRound(LvlStars2);
    for (std::size_t i = 0; i < kItemKeys.size(); ++i)
        (store->*kItemKeys[i].second)(Items[i]);
    store->SetPlayerBikes(Bikes);
    // A copy without times leaves the times on this device as they are, whereas a null item slot
    // is passed on to its setter.
    if (LvlTimes) store->SetLevelTimes(LvlTimes);
    if (LvlTimes2) store->SetLevelTimesSecondRound(LvlTimes2);
    // A restored progress is worth a write now rather than a frame later.
    store->FlushPendingSave();

    // The managers come after the setters, since they would otherwise take over the old values.
    // The returned order number is not used; the call is made for its effect on the level manager.
    if (LevelDataManager* levels = LevelDataManager::Instance()) levels->GetHighestOpenOrderNumber();
    if (ItemDataManager* items = ItemDataManager::Instance()) items->ReloadPlayerData();
    if (LevelExperienceManager* experience = LevelExperienceManager::Instance())
        experience->GetSavedDataFromLocalDataManager();
}

// A default snapshot gives zeros, Level 1, empty lists, six nulls for Items and null for both
// times. A member added here must also go into kMembers in FromJsonText, which refuses names it
// does not know.
std::string PlayfabDataSnapshot::ToJsonText() const {
    std::string out = "{\"Gems\":";
    json_text::AppendInt(out, Gems);
    out += ",\"Coins\":";
    json_text::AppendInt(out, Coins);
    out += ",\"XP\":";
    json_text::AppendInt(out, XP);
    out += ",\"Level\":";
    json_text::AppendInt(out, Level);
    out += ",\"LvlStars\":";
    AppendInts(out, LvlStars);
    out += ",\"LvlStars2\":";
    AppendInts(out, LvlStars2);
    out += ",\"Items\":[";
    for (std::size_t i = 0; i < Items.size(); ++i) {
        if (i > 0) out += ',';
        if (Items[i]) {
            AppendInts(out, *Items[i]);
        } else {
            json_text::AppendNull(out);
        }
    }
    out += "],\"Bikes\":";
    AppendInts(out, Bikes);
    out += ",\"LvlTimes\":";
    AppendFloats(out, LvlTimes);
    out += ",\"LvlTimes2\":";
    AppendFloats(out, LvlTimes2);
    out += '}';
    return out;
}

std::string PlayfabDataSnapshot::GetJson() const {
    return StringCompression::Compress(std::string_view(ToJsonText()));
}

// Fills a local snapshot and returns it after the last check, so a caller gets a complete one or
// none. The error text is written on failure and left untouched on success.
std::optional<PlayfabDataSnapshot> PlayfabDataSnapshot::FromJsonText(std::string_view text,
                                                                     std::string* error) {
    Json document;
    std::string parseError;
    if (!services::ParseJsonBounded(text, document, {CompressionUtility::kMaxInflatedBytes, 8},
                                    &parseError)) {
        if (error) *error = "not JSON: " + parseError;
        return std::nullopt;
    }
    try {
        if (!document.is_object()) throw Invalid{"not an object"};
        // An unknown name fails the whole document, so code that does not know a newer member
        // cannot restore the copy and silently lose that member.
        static constexpr std::array<std::string_view, 10> kMembers = {
            "Gems",      "Coins", "XP",    "Level",    "LvlStars",
            "LvlStars2", "Items", "Bikes", "LvlTimes", "LvlTimes2"};
        for (const auto& [key, value] : document.items()) {
            if (std::find(kMembers.begin(), kMembers.end(), key) == kMembers.end())
                throw Invalid{"unknown member " + key.substr(0, 40)};
        }
        auto member = [&](const char* name) -> const Json& {
            const auto found = document.find(name);
            if (found == document.end()) throw Invalid{std::string(name) + " is missing"};
            return *found;
        };
        PlayfabDataSnapshot s;
        s.Gems = Count(member("Gems"), "Gems", 0, kMaxCount);
        s.Coins = Count(member("Coins"), "Coins", 0, kMaxCount);
        s.XP = Count(member("XP"), "XP", 0, kMaxCount);
        s.Level = Count(member("Level"), "Level", 1, kMaxPlayerLevel);
        s.LvlStars = IntArray(member("LvlStars"), "LvlStars", kMaxLevels, 0, 3);
        s.LvlStars2 = IntArray(member("LvlStars2"), "LvlStars2", kMaxLevels, 0, 3);
        const Json& items = member("Items");
        if (!items.is_array() || items.size() != s.Items.size()) throw Invalid{"Items is not six lists"};
        const ItemDataManager* catalogue = ItemDataManager::Instance();
        for (std::size_t i = 0; i < s.Items.size(); ++i) {
            if (items[i].is_null()) continue;
            s.Items[i] = IntArray(items[i], "Items", kMaxItemsPerSlot, 0, kMaxCount);
            // One unknown id refuses the whole snapshot; without a catalogue the ids have passed
            // the range check alone.
            for (int id : *s.Items[i]) {
                if (catalogue != nullptr && !catalogue->IsKnownItem(kItemSlots[i], id))
                    throw Invalid{"Items names an item the catalogue does not have"};
            }
        }
        // Relies on the known bikes filling the range of enum values from Motocross to Phantom,
        // both included.
        s.Bikes = IntArray(member("Bikes"), "Bikes", 64, static_cast<int>(Bike::Motocross),
                           static_cast<int>(Bike::Phantom));
        // A missing member and null mean the same here: no times. These two bypass member(), which
        // would throw for older copies without them.
        for (const char* name : {"LvlTimes", "LvlTimes2"}) {
            const auto found = document.find(name);
            if (found == document.end() || found->is_null()) continue;
            (std::string_view(name) == "LvlTimes" ? s.LvlTimes : s.LvlTimes2) = TimeArray(*found, name);
        }
        return s;
    } catch (const Invalid& invalid) {
        if (error) *error = invalid.why;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
    }
    return std::nullopt;
}

std::optional<PlayfabDataSnapshot> PlayfabDataSnapshot::FromCompressed(std::string_view compressed,
                                                                       std::string* error) {
    std::string why;
    const std::optional<std::string> text = StringCompression::Decompress(compressed, &why);
    if (!text) {
        if (error) *error = "not compressed text" + (why.empty() ? std::string() : ": " + why);
        return std::nullopt;
    }
    return FromJsonText(*text, error);
}

// Tuples compare from left to right, a later value counting when the earlier ones are equal. A
// copy with 31 stars at level 1 thus beats one with 30 stars at level 50; at 30 stars each, the
// level decides. Equal copies give false both ways. Gems, coins and times do not count.
bool PlayfabDataSnapshot::HasLessProgressThan(const PlayfabDataSnapshot& other) const {
    const auto measure = [](const PlayfabDataSnapshot& s) {
        return std::make_tuple(TotalStars(s), s.Level, s.XP, s.Bikes.size(), OwnedItems(s));
    };
    return measure(*this) < measure(other);
}
