/*
 * Builds sprites from whole textures or picture paths, and converts the pixel rectangle into
 * texture coordinates and world units for whoever draws it.
 */
#include "engine/render/sprite.h"

#include <set>
#include <utility>

#include "engine/base/log.h"
#include "engine/scene/asset_ref.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, Vector2 pivotPoint, float unitsPixels) {
    // The size is read before the texture pointer is moved into the sprite below.
    const float w = tex ? static_cast<float>(tex->width()) : 1.0f;
    const float h = tex ? static_cast<float>(tex->height()) : 1.0f;
    return std::make_shared<Sprite>(std::move(tex), Rect(0, 0, w, h), pivotPoint, unitsPixels);
}

std::shared_ptr<Sprite> Sprite::LoadPicture(const std::string& path, const std::string& what) {
    if (path.empty()) return nullptr;
    std::string error;
    if (auto texture = AssetLoaders::Load<Texture>(path, error)) return Create(std::move(texture));
    static std::set<std::pair<std::string, std::string>> logged;
    if (logged.insert({what, path}).second) Log::Warning("No " + what + " " + path + ": " + error);
    return nullptr;
}

Vector2 Sprite::uvMin() const {
    if (!texture) return {0, 0};
    return {rect.x / texture->width(), rect.y / texture->height()};
}

// A rect with x 32 and width 64 on a 128 pixel wide texture spans u from 0.25 to 0.75.
Vector2 Sprite::uvMax() const {
    if (!texture) return {1, 1};
    return {(rect.x + rect.width) / texture->width(), (rect.y + rect.height) / texture->height()};
}

Vector2 Sprite::sizeInUnits() const {
    // A zero or negative density falls back to 100, which avoids dividing by zero.
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {rect.width / ppu, rect.height / ppu};
}

}  // namespace engine
