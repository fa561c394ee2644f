/*
 * Translates an image's settings into an ImageGeometry and passes it to the mesh builder for its
 * type. PopulateMesh takes the rectangle, colour and sprite UVs first, then fits the aspect, and
 * last adds what the chosen type needs. Preferred sizes and slice borders share one pixel-to-unit
 * scale.
 */
#include "engine/ui/image.h"

#include "engine/base/mathf.h"
#include "engine/render/render_fields.h"
#include "engine/scene/reflection.h"
#include "engine/ui/rect_transform.h"

namespace engine {

REFLECT(Image, BASE(Graphic), FIELD(sprite), FIELD(imageType), FIELD(preserveAspect), FIELD(fillCenter),
        FIELD(fillMethod), FIELD(fillOrigin), FIELD(fillAmount), FIELD(fillClockwise));

namespace {
// Canvas units per sprite pixel (a sprite at 100 pixels per unit maps one pixel to one unit).
float UnitsPerPixel(const Sprite& s) {
    // A sprite at 50 pixels per unit gives 2 units per pixel, so 200 pixels ask for a width of
    // 400. Zero or negative values fall back to 1.
    return s.pixelsPerUnit > 0 ? 100.0f / s.pixelsPerUnit : 1.0f;
}
}  // namespace

void Image::PopulateMesh(UiMesh& mesh, float pixelsPerUnit) {
    (void)pixelsPerUnit;
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->GetRect();
    ImageGeometry g;
    g.min = {r.x, r.y};
    g.max = {r.x + r.width, r.y + r.height};
    g.color = DrawColor();
    const Sprite* s = GetSprite();
    if (s) {
        g.uvMin = s->uvMin();
        g.uvMax = s->uvMax();
    }
    // Sliced images are left out because their borders absorb the stretching. The height check
    // guards the division.
    if (s && preserveAspect && imageType != ImageType::Sliced && s->rect.height > 0) {
        FitAspect(g.min, g.max, s->rect.width / s->rect.height, rt->Pivot());
    }
    switch (imageType) {
        case ImageType::Simple:
            BuildSimpleMesh(g, mesh);
            break;
        case ImageType::Sliced: {
            if (s) {
                const float k = UnitsPerPixel(*s);
                const float tw = s->texture ? static_cast<float>(s->texture->width()) : 1.0f;
                const float th = s->texture ? static_cast<float>(s->texture->height()) : 1.0f;
                // Order is left, bottom, right, top: even indices are horizontal and divide by
                // texture width, odd ones by height.
                const float px[4] = {s->borderLeft, s->borderBottom, s->borderRight, s->borderTop};
                for (int i = 0; i < 4; ++i) {
                    g.border[i] = px[i] * k;
                    // UV borders are fractions of the whole texture, not of the sprite's rect: 16
                    // pixels of a 64 pixel wide texture give 0.25. They take no unit scale, unlike
                    // the border above.
                    g.uvBorder[i] = s->texture ? px[i] / (i % 2 == 0 ? tw : th) : 0.0f;
                }
            }
            g.fillCenter = fillCenter;
            BuildSlicedMesh(g, mesh);
            break;
        }
        case ImageType::Filled:
            g.fillMethod = fillMethod;
            g.fillOrigin = fillOrigin;
            g.fillAmount = Mathf::Clamp01(fillAmount);
            g.fillClockwise = fillClockwise;
            BuildFilledMesh(g, mesh);
            break;
    }
}

const Texture* Image::MainTexture() {
    const Sprite* s = GetSprite();
    // Null makes the mesh sample plain white, leaving just the colour.
    return s ? s->texture.get() : nullptr;
}

float Image::PreferredWidth() {
    const Sprite* s = GetSprite();
    return s ? s->rect.width * UnitsPerPixel(*s) : 0.0f;
}

float Image::PreferredHeight() {
    const Sprite* s = GetSprite();
    return s ? s->rect.height * UnitsPerPixel(*s) : 0.0f;
}

}  // namespace engine
