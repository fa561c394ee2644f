#pragma once
// Screen-space overlay canvas: the root of a UI hierarchy, sized to the screen divided by its scale factor
// and drawn over the 3D scene. Canvases draw in ascending sortingOrder (ties in the order they were
// enabled); a disabled canvas draws nothing and takes no pointer events. A canvas under another canvas is
// a plain part of its parent's hierarchy.

#include <vector>

#include "engine/base/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"

namespace engine {

class RectTransform;

class Canvas : public Behaviour {
public:
    int sortingOrder = 0;

    bool isRootCanvas() const;
    // Screen pixels per canvas unit (from the canvas scaler; 1 without one).
    float scaleFactor() const { return scaleFactor_; }
    RectTransform* rectTransform() const;

    // Sizes the root rectangle to the screen and places it; the UI system calls it every frame.
    void RefreshRoot();

    // Runs the UI layout now (canvas sizes, anchors, layout groups) instead of at the frame's UI phase, for
    // code that reads positions right after building widgets.
    static void ForceUpdateCanvases();

    // Enabled root canvases in drawing order (back to front).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    float scaleFactor_ = 1.0f;
    unsigned long long enableOrder_ = 0;
};

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

// Scale of the canvas on its object. ScaleWithScreenSize: 2^lerp(log2(w / refW), log2(h / refH), match), so
// match 0 follows the width, 1 the height.
class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;  // ConstantPixelSize
    Vector2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;  // 0..1
    float referencePixelsPerUnit = 100.0f;

    float ComputeScaleFactor(Vector2 screenSize) const;
};

}  // namespace engine
