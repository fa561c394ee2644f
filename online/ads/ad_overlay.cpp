/*
 * Builds overlay screens from plain scene objects. MakeCanvas comes first and returns the root
 * that AddLabel and AddButton then fill; every piece is a child object with its own rect. Nothing
 * is kept here: destroying the returned root is up to the caller.
 */
#include "online/ads/ad_overlay.h"

#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ad_overlay {
namespace {

engine::SceneObject& Child(engine::Transform& parent, const std::string& name) {
    engine::SceneObject& object = engine::CreateObject(name, parent.gameObject().scene());
    // With false the child keeps its local values relative to the parent instead of its place in
    // the world.
    object.transform().SetParent(parent, false);
    return object;
}

// Sets no anchors, so the position counts from the rect's default anchor. Positive y is up: the
// consent title sits at 170 and its buttons at -140.
engine::RectTransform& Centred(engine::SceneObject& object, engine::Vector2 position, engine::Vector2 size) {
    engine::RectTransform& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return rect;
}

}  // namespace

engine::SceneObject& MakeCanvas(engine::Transform& parent, const std::string& name, engine::Color backdrop) {
    engine::SceneObject& root = Child(parent, name);
    root.AddComponent<engine::RectTransform>();
    root.AddComponent<engine::Canvas>().sortingOrder = kSortingOrder;
    engine::CanvasScaler& scaler = root.AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {1280.0f, 720.0f};
    // Width and height weigh equally in the scale; a 2560x1440 screen doubles every size given in
    // the reference frame.
    scaler.matchWidthOrHeight = 0.5f;

    // Added before any label or button, so that those come later among the siblings and are drawn
    // over it.
    engine::SceneObject& back = Child(root.transform(), name + "Backdrop");
    engine::RectTransform& rect = back.AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with a size delta of zero stretch the backdrop over the whole
    // canvas at any resolution.
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    engine::Image& image = back.AddComponent<engine::Image>();
    image.color = backdrop;
    image.raycastTarget = true;  // nothing under the overlay can be touched
    return root;
}

engine::Text& AddLabel(engine::SceneObject& parent, const std::string& name, const std::string& text,
                       int fontSize, engine::Vector2 position, engine::Vector2 size) {
    engine::SceneObject& object = Child(parent.transform(), name);
    Centred(object, position, size);
    engine::Text& label = object.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.alignment = engine::TextAnchor::MiddleCenter;
    label.color = engine::Color::white();
    // Lets touches pass through the text; otherwise a button's label, which covers its whole face,
    // would catch them.
    label.raycastTarget = false;
    return label;
}

engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, const std::string& label,
                          engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick) {
    engine::SceneObject& object = Child(parent.transform(), name);
    Centred(object, position, size);
    // The image gives the button its visible area and something for touches to hit.
    engine::Image& face = object.AddComponent<engine::Image>();
    face.color = engine::Color(0.2f, 0.55f, 0.95f, 1.0f);
    engine::Button& button = object.AddComponent<engine::Button>();
    button.onClick.AddListener(std::move(onClick));
    // Uses the button's own size and a zero offset, so the text is centred on the face.
    AddLabel(object, name + "Label", label, 26, {0.0f, 0.0f}, size);
    return button;
}

}  // namespace ad_overlay
