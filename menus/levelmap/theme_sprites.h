#pragma once

#include <memory>

#include "core/catalogues/small_catalogues.h"

namespace engine {
class Sprite;
}

// The level themes' colours and pictures for the level map.
namespace ThemeSprites {

// The theme catalogue, read once.
const LevelThemeSO& Catalogue();
// The theme's picture, loaded through the running engine's asset cache; null (logged once per picture)
// when it cannot be read.
std::shared_ptr<engine::Sprite> SpriteFor(Theme theme);

}  // namespace ThemeSprites
