#pragma once
// A sprite (or plain colour) drawn in the rectangle: stretched, nine-sliced by the sprite's borders, or
// filled to fillAmount horizontally, vertically or radially.

#include <memory>

#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image_geometry.h"

namespace engine {

class Image : public Graphic {
public:
    std::shared_ptr<Sprite> sprite;           // none: a plain rectangle in `color`
    ImageType imageType = ImageType::Simple;  // ("type" names the component in content)
    bool preserveAspect = false;  // Simple and Filled: keep the sprite's aspect inside the rectangle
    bool fillCenter = true;       // Sliced
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;       // see FillOrigin
    float fillAmount = 1.0f;  // 0..1
    bool fillClockwise = true;

    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    Sprite* GetSprite() const { return sprite.get(); }

    void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) override;
    const Texture* MainTexture() override;
    float PreferredWidth() override;
    float PreferredHeight() override;
};

}  // namespace engine
