#pragma once
// The UI subsystem: in the frame's UI phase it sizes the root canvases to the screen, brings rect
// transforms in line and runs the layout groups, dispatches the pointers (touches, and the mouse as a
// finger) to the topmost widgets, feeds keys to the focused input field and, when a renderer draws
// overlays, builds the frame's overlay draw list and submits it.

#include <functional>
#include <vector>

#include "engine/base/rect.h"
#include "engine/render/overlay.h"
#include "engine/scene/engine_subsystem.h"
#include "engine/scene/ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/ui_mesh.h"

namespace engine {

class Graphic;
class InputField;
class RectTransform;

class UISystem : public EngineSubsystem {
public:
    UISystem();
    ~UISystem() override;

    // Pointers for this frame; null reads the engine's Input touches.
    std::function<std::vector<PointerInput>()> pointerSource;
    // Build the draw list each frame and send it to the renderer; it is built only when a renderer draws
    // overlays (not headless). Tests that read the list call BuildDrawList.
    bool submitOverlay = true;

    void UpdateUI(float deltaTime) override;

    // Canvas sizes, rect transforms and layout groups, now.
    void RefreshLayout();
    // The draw list for the current state, rebuilt now.
    const OverlayBatch& BuildDrawList();
    // The draw list of the latest UpdateUI that built one (empty when none did) or BuildDrawList.
    const OverlayBatch& drawList() const { return batch_; }

    // Topmost raycast target under a screen point (canvas groups and masks respected), or null.
    SceneObject* RaycastTopmost(Vector2 screenPoint);
    // The same after bringing the layout and the visible widgets up to date, for code outside the UI phase.
    SceneObject* RaycastTopmostNow(Vector2 screenPoint);

    EventSystem& eventSystem() { return events_; }
    // The developer tools' immediate-mode drawing, run after the canvases each UpdateUI.
    ImmediateGui& immediateGui() { return gui_; }
    InputField* focusedInputField() const { return focused_.Get(); }
    // Focus moves to field (null: none). With expected set, only clears when that field has the focus.
    void SetFocusedInputField(InputField* field, InputField* expected = nullptr);

    // The running engine's UI subsystem, or null.
    static UISystem* current();

private:
    struct Visible {
        Ref<Graphic> graphic;
        float alpha = 1;
        bool blocksRaycasts = true;
        bool clipped = false;
        Rect clip;
    };
    void Collect();
    void CollectNode(Transform& t, float alpha, bool blocks, bool clipped, Rect clip);
    std::vector<PointerInput> ReadPointers() const;
    void FeedKeyboard();
    void BuildBatch();

    EventSystem events_;
    OverlayBatch batch_;
    UiMesh mesh_;
    std::vector<Visible> visible_;
    bool visibleStale_ = true;  // not collected since the last frame's layout: the next raycast collects it
    Ref<InputField> focused_;
    ImmediateGui gui_;
};

}  // namespace engine
