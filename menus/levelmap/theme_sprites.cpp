/*
 * Picks a theme's picture from a catalogue that is loaded on first use and kept, then loads it as
 * a sprite.
 */
#include "menus/levelmap/theme_sprites.h"

#include <set>
#include <string>

#include "engine/render/sprite.h"

namespace ThemeSprites {

const LevelThemeSO& Catalogue() {
    static const LevelThemeSO themes = LevelThemeSO::Load();
    return themes;
}

std::shared_ptr<engine::Sprite> SpriteFor(Theme theme) {
    return engine::Sprite::LoadPicture(Catalogue().GetThemeSprite(theme), "theme picture");
}

}  // namespace ThemeSprites
