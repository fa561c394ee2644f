#pragma once
// A rectangle of a texture with a pivot; UI images and billboards draw it.

#include <memory>
#include <string>

#include "engine/base/rect.h"
#include "engine/base/vector2.h"
#include "engine/render/texture.h"

namespace engine {

class Sprite {
public:
    Sprite() = default;
    // rect in texture pixels (x, y from the bottom-left); pivot normalised within the rect.
    Sprite(std::shared_ptr<Texture> tex, Rect pixelRect, Vector2 pivotPoint = {0.5f, 0.5f},
           float unitsPixels = 100.0f)
        : texture(std::move(tex)), rect(pixelRect), pivot(pivotPoint), pixelsPerUnit(unitsPixels) {}
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> tex, Vector2 pivotPoint = {0.5f, 0.5f},
                                          float unitsPixels = 100.0f);
    // The whole image at a content path; nullptr for an empty path or one that does not load, logged once
    // per path as "No <what> <path>: <reason>" (what: "menu picture", say).
    static std::shared_ptr<Sprite> LoadPicture(const std::string& path, const std::string& what);

    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect{};
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    // Nine-slice borders in pixels: left, bottom, right, top (UI images use them).
    float borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;

    // Texture coordinates of the rect corners; (0,0)-(1,1) without a texture.
    Vector2 uvMin() const;
    Vector2 uvMax() const;
    Vector2 sizeInUnits() const;
};

}  // namespace engine
