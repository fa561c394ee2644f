#pragma once
// Immediate-mode drawing for developer tools: a GuiBehaviour's OnGUI runs once per frame in the UI phase,
// after the canvases, and the labels and buttons it asks for are drawn over them that frame. Rectangles are
// in screen pixels measured from the top-left corner, as such tools lay themselves out.

#include <string_view>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/rect.h"
#include "engine/render/overlay.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_layout.h"

namespace engine {

class GuiBehaviour : public Behaviour {
public:
    // Draw with the Gui calls here; they do nothing anywhere else.
    virtual void OnGUI() {}

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;
};

struct GuiStyle {
    int fontSize = 14;  // pixels; 0 takes the default 14
    Color textColor = Color::white();
    TextAnchor alignment = TextAnchor::UpperLeft;
};

namespace Gui {

// Text in a rectangle, cut at its edges.
void Label(const Rect& rect, std::string_view text, const GuiStyle& style = {});
// A grey box with centred text; true in the frame a pointer that pressed inside it is let go inside it.
bool Button(const Rect& rect, std::string_view text);

}  // namespace Gui

// Runs the OnGUI of the registered behaviours and gathers what they draw (owned by the UI system).
class ImmediateGui {
public:
    void Register(GuiBehaviour& behaviour);
    // One frame: pointers as the UI saw them (bottom-left pixels), screen height for the flip.
    void Run(const std::vector<PointerInput>& pointers, int screenHeight);
    const OverlayBatch& batch() const { return batch_; }

    // Used by the Gui calls.
    void AddLabel(const Rect& rect, std::string_view text, const GuiStyle& style);
    bool AddButton(const Rect& rect, std::string_view text);

private:
    Rect ToScreen(const Rect& topLeftRect) const;
    void AddQuad(const Rect& screen, Color32 color);

    std::vector<Ref<GuiBehaviour>> behaviours_;
    std::vector<PointerInput> pointers_;
    std::vector<std::pair<int, Vector2>> pressedAt_;  // pointer id, press position (bottom-left pixels)
    int screenHeight_ = 0;
    OverlayBatch batch_;
};

}  // namespace engine
