#pragma once
// Base of the drawn widgets (image, text). A graphic draws its rectangle's mesh in hierarchy order: later
// siblings and children over earlier ones. Pointer raycasts hit graphics with raycastTarget set.

#include "engine/base/color.h"
#include "engine/base/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Canvas;
class RectTransform;
class Texture;

class Graphic : public Behaviour {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    // Null until the object has a RectTransform (added on Awake when missing).
    RectTransform* rectTransform() const;
    // Nearest canvas up the hierarchy.
    Canvas* canvas() const;

    // Colour multiplied on top of `color` by a selectable's transition (the object's own colour is kept).
    Color tintColor() const { return tint_; }
    void SetTintColor(Color c) { tint_ = c; }

    // Mesh in the rectangle's local space (pivot at the origin). pixelsPerUnit: screen pixels per local
    // unit, for crisp text. Vertex colours include color and the tint, not canvas-group alpha.
    virtual void PopulateMesh(UiMesh& mesh, float pixelsPerUnit) = 0;
    // Texture the mesh samples; null = plain white.
    virtual const Texture* MainTexture() { return nullptr; }
    // Whether a screen point inside the rectangle counts as a hit (images may refine it).
    virtual bool Raycast(Vector2 screenPoint) const;

    // Layout sizes for layout groups that control their children (0 = no wish).
    virtual float PreferredWidth() { return 0; }
    virtual float PreferredHeight() { return 0; }

protected:
    void Awake() override;
    Color DrawColor() const { return color * tint_; }

private:
    Color tint_ = Color::white();
};

}  // namespace engine
