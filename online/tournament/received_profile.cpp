/*
 * Turns a profile of unknown content into one with a usable name, a region code or none, and one
 * item id per slot. MakeFitToShow edits the profile in place, with CleanName for the name and
 * IsRegionCode for the flag, and checks item ids against the catalogue when there is one. Bad
 * values are replaced silently.
 */
#include "online/tournament/received_profile.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "core/catalogues/item_catalogue.h"
#include "core/progress/item_data_manager.h"
#include "engine/base/unicode.h"

namespace received_profile {
namespace {

// Control characters, line and paragraph separators and the direction overrides, which could turn the
// text around it.
bool IsUnshowable(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069);
}

}  // namespace

std::string CleanName(std::string_view name) {
    std::vector<std::string_view> kept;  // one entry per character
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t start = at;
        // The decoder moves at past the character, which is why the loop has no step of its own;
        // start to at is then the character's bytes.
        const std::optional<std::uint32_t> cp = engine::NextUtf8CodePoint(name, at);
        if (!cp) return {};
        if (!IsUnshowable(*cp)) kept.push_back(name.substr(start, at - start));
    }
    std::size_t first = 0, last = kept.size();
    while (first < last && kept[first] == " ")
        ++first;
    while (last > first && kept[last - 1] == " ")
        --last;
    // Entries are whole code points, so the cut cannot split a multi-byte character. A trimmed
    // name of 30 keeps its first 24.
    if (last - first > kMaxNameLength) last = first + kMaxNameLength;
    std::string out;
    for (std::size_t i = first; i < last; ++i)
        out += kept[i];
    // The cut may fall just after a space inside the name, so the end is trimmed once more.
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

bool IsRegionCode(std::string_view code) {
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return code.size() == 2 && letter(code[0]) && letter(code[1]);
}

void MakeFitToShow(PlayerProfile& profile) {
    std::string name = profile.Name ? CleanName(*profile.Name) : std::string();
    profile.Name = name.empty() ? std::string(kNamelessName) : std::move(name);

    if (profile.Flag && IsRegionCode(*profile.Flag)) {
        for (char& c : *profile.Flag) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    } else {
        profile.Flag.reset();
    }

    std::vector<int> items = profile.Items.value_or(std::vector<int>());
    // Fills a short list with 0 and drops ids beyond the last slot, so the loop below can index
    // every slot.
    items.resize(kItemSlotCount, 0);
    const ItemDataManager* catalogue = ItemDataManager::Instance();
    for (int slot = 0; slot < kItemSlotCount; ++slot) {
        int& id = items[static_cast<std::size_t>(slot)];
        // A negative id is replaced even without a catalogue; other ids are then kept unchecked.
        const bool known = id >= 0 && (catalogue == nullptr ||
                                       catalogue->IsKnownItem(static_cast<ItemEquipmentSlot>(slot), id));
        if (!known) id = 0;
    }
    profile.Items = std::move(items);
}

}  // namespace received_profile
