/*
 * Passes a content path to the engine's sprite loader under one fixed label.
 */
#include "menus/widgets/menu_sprites.h"

#include "engine/render/sprite.h"

namespace MenuSprites {

std::shared_ptr<engine::Sprite> Load(const std::string& path) {
    return engine::Sprite::LoadPicture(path, "menu picture");
}

}  // namespace MenuSprites
