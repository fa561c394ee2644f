#include "menus/levelmap/theme_sprites.h"

#include <set>
#include <string>

#include "engine/base/log.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/asset_ref.h"

namespace ThemeSprites {

const LevelThemeSO& Catalogue() {
    static const LevelThemeSO themes = LevelThemeSO::Load();
    return themes;
}

std::shared_ptr<engine::Sprite> SpriteFor(Theme theme) {
    const std::string path = Catalogue().GetThemeSprite(theme);
    if (path.empty()) return nullptr;
    std::string error;
    std::shared_ptr<engine::Texture> texture = engine::AssetLoaders::Load<engine::Texture>(path, error);
    if (texture == nullptr) {
        static std::set<std::string> logged;
        if (logged.insert(path).second) engine::Log::Warning("No theme picture " + path + ": " + error);
        return nullptr;
    }
    return engine::Sprite::Create(texture);
}

}  // namespace ThemeSprites
