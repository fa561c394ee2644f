/*
 * Finds flag and item pictures by way of the catalogues and shortens names for display. A missing
 * catalogue or unknown item yields a null sprite, which callers must be ready for.
 */
#include "menus/tournament/tournament_pictures.h"

#include "core/catalogues/game_data.h"
#include "core/progress/item_data_manager.h"
#include "engine/render/sprite.h"

namespace tournament_pictures {

std::shared_ptr<engine::Sprite> Picture(const std::string& path) {
    return engine::Sprite::LoadPicture(path, "picture");
}

std::shared_ptr<engine::Sprite> Flag(const std::optional<std::string>& region) {
    const GameData* data = GameData::Instance();
    if (data == nullptr) return nullptr;
    return Picture(data->GetFlagSprite(region.value_or("")));
}

std::shared_ptr<engine::Sprite> Item(ItemEquipmentSlot slot, int id) {
    const ItemDataManager* items = ItemDataManager::Instance();
    if (items == nullptr || !items->IsKnownItem(slot, id)) return nullptr;
    const SingleItemData* item = items->GetItemDataWithIdForSlot(id, slot);
    return item != nullptr ? Picture(item->ItemSprite) : nullptr;
}

// Cuts between characters, never inside one: bytes of the form 10xxxxxx continue the character
// before them and are taken along with it. "éa" holds three bytes, so a length of 1 returns the
// two bytes of "é". Shorter text comes back whole.
std::string FirstCharacters(std::string_view text, std::size_t length) {
    std::size_t at = 0;
    for (std::size_t count = 0; at < text.size() && count < length; ++count) {
        ++at;
        while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80)
            ++at;
    }
    return std::string(text.substr(0, at));
}

}  // namespace tournament_pictures
