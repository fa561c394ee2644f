#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/catalogues/item_catalogue.h"

namespace engine {
class Sprite;
}

// The pictures the tournament screens show for a profile: its region's flag and its worn items.
namespace tournament_pictures {

// Nothing for a picture that is not there (one warning per path).
std::shared_ptr<engine::Sprite> Picture(const std::string& path);
// The region's flag, the default flag for none or an unknown region.
std::shared_ptr<engine::Sprite> Flag(const std::optional<std::string>& region);
// The catalogue picture of an item; nothing for an unknown item.
std::shared_ptr<engine::Sprite> Item(ItemEquipmentSlot slot, int id);
// The first `length` characters of a UTF-8 text.
std::string FirstCharacters(std::string_view text, std::size_t length);

}  // namespace tournament_pictures
