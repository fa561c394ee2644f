#include "engine/render/sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, Vector2 pivotPoint, float unitsPixels) {
    const float w = tex ? static_cast<float>(tex->width()) : 1.0f;
    const float h = tex ? static_cast<float>(tex->height()) : 1.0f;
    return std::make_shared<Sprite>(std::move(tex), Rect(0, 0, w, h), pivotPoint, unitsPixels);
}

Vector2 Sprite::uvMin() const {
    if (!texture) return {0, 0};
    return {rect.x / texture->width(), rect.y / texture->height()};
}

Vector2 Sprite::uvMax() const {
    if (!texture) return {1, 1};
    return {(rect.x + rect.width) / texture->width(), (rect.y + rect.height) / texture->height()};
}

Vector2 Sprite::sizeInUnits() const {
    const float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    return {rect.width / ppu, rect.height / ppu};
}

}  // namespace engine
