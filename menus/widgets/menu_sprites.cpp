#include "menus/widgets/menu_sprites.h"

#include <set>

#include "engine/base/log.h"
#include "engine/render/render_fields.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/asset_ref.h"

namespace MenuSprites {

std::shared_ptr<engine::Sprite> Load(const std::string& path) {
    if (path.empty()) return nullptr;
    std::string error;
    if (auto texture = engine::AssetLoaders::Load<engine::Texture>(path, error))
        return engine::Sprite::Create(texture);
    static std::set<std::string> logged;
    if (logged.insert(path).second) engine::Log::Warning("No menu picture " + path + ": " + error);
    return nullptr;
}

}  // namespace MenuSprites
