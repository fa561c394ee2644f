/*
 * Tests build a canvas and rects with the helpers, script pointers with Down, Move and Up, then
 * call Frame, which runs the engine once and ages the pointer list. The UI system reads that list
 * through a callback into the fixture, so no input subsystem is needed. Screen size and safe area
 * are global state, so the constructor sets them and the destructor puts them back for the next
 * test.
 */
#pragma once
// A headless engine with the UI subsystem, a screen size, and scripted pointers for one frame at a time.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_safe_area.h"
#include "engine/ui/ui_system.h"

namespace engine::test {

class UiFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 0.125f;  // exact in binary

    UiFixture() {
        Screen::SetSize(1280, 720);
        ScreenSafeArea::Reset();
        ui = &engine.AddSubsystem(std::make_unique<UISystem>());
        ui->submitOverlay = false;
        ui->pointerSource = [this] { return pointers_; };
    }
    ~UiFixture() override {
        Screen::SetSize(1280, 720);
        ScreenSafeArea::Reset();
    }

    // A root canvas scaled from a reference resolution (match 0 = width, 1 = height).
    Canvas& MakeCanvas(Vector2 reference = {1280, 720}, float match = 0.5f) {
        SceneObject& o = CreateObject("Canvas");
        o.AddComponent<RectTransform>();
        Canvas& c = o.AddComponent<Canvas>();
        CanvasScaler& s = o.AddComponent<CanvasScaler>();
        s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
        s.referenceResolution = reference;
        s.matchWidthOrHeight = match;
        // Refreshed last, once the scaler's fields are set. With the default reference of 1280x720
        // on a 1280x720 screen the scale is 1, so tests can give rects in screen pixels.
        c.RefreshRoot();
        return c;
    }

    RectTransform& MakeRect(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                            Vector2 anchoredPosition, Vector2 sizeDelta, Vector2 pivot = {0.5f, 0.5f}) {
        SceneObject& o = CreateObject(name);
        RectTransform& rt = o.AddComponent<RectTransform>();
        // Parented before the anchors are set, as these are fractions of the parent's rect.
        // Anchors {0, 0} to {1, 1} with a zero sizeDelta fill the parent.
        rt.SetParent(&parent, false);
        rt.SetAnchorMin(anchorMin);
        rt.SetAnchorMax(anchorMax);
        rt.SetPivot(pivot);
        rt.SetSizeDelta(sizeDelta);
        rt.SetAnchoredPosition(anchoredPosition);
        return rt;
    }

    // Pointers for the next frame; after it, Began/Moved turn Stationary and Ended ones are dropped.
    void Down(int id, Vector2 p) { Set(id, p, TouchPhase::Began); }
    void Move(int id, Vector2 p) { Set(id, p, TouchPhase::Moved); }
    void Up(int id) {
        for (PointerInput& in : pointers_) {
            if (in.id == id) in.phase = TouchPhase::Ended;
        }
    }
    void Frame(float dt = kDt) {
        engine.Frame(dt);
        // Ended pointers must go before the loop below, which would otherwise turn them Stationary
        // and keep them pressed.
        std::erase_if(pointers_, [](const PointerInput& in) { return in.phase == TouchPhase::Ended; });
        for (PointerInput& in : pointers_)
            in.phase = TouchPhase::Stationary;
    }

    Engine engine;
    UISystem* ui = nullptr;

private:
    // Keeps one entry per id: Down and then Move before the same Frame leaves only the Moved
    // phase.
    void Set(int id, Vector2 p, TouchPhase phase) {
        for (PointerInput& in : pointers_) {
            if (in.id == id) {
                in.position = p;
                in.phase = phase;
                return;
            }
        }
        pointers_.push_back({id, p, phase});
    }
    std::vector<PointerInput> pointers_;
};

}  // namespace engine::test
