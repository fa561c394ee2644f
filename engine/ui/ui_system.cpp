/*
 * Runs the UI's frame: lays out the root canvases, routes pointers and typed text to widgets, and
 * batches the visible graphics into an overlay. UpdateUI drives it in that order and runs the
 * developer GUI last. Raycasts and drawing share visible_, a list in draw order that carries each
 * graphic's accumulated alpha, clip and raycast flag; drawing walks it forwards, raycasts
 * backwards. Layout must be refreshed before the list is collected, because clips are taken from
 * world corners.
 */
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/input/input.h"
#include "engine/input/input_state.h"
#include "engine/input/key_code.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform.h"

namespace engine {

REFLECT(RectMask2D);

namespace {

// A rotated rectangle yields its axis-aligned bounding box, which is larger than the rectangle
// itself.
Rect WorldBox(const RectTransform& rt) {
    const auto c = rt.GetWorldCorners();
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (const Vector3& v : c) {
        x0 = std::min(x0, v.x);
        x1 = std::max(x1, v.x);
        y0 = std::min(y0, v.y);
        y1 = std::max(y1, v.y);
    }
    return Rect::MinMaxRect(x0, y0, x1, y1);
}

// Boxes that do not meet give a size of zero, not a negative one: x ranges 0 to 10 and 20 to 30
// give x 20 and width 0. BuildBatch skips such clips.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

bool Inside(const Rect& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void LayoutNode(Transform& t) {
    if (!t.gameObject().activeInHierarchy()) return;
    // Walked every frame over every canvas: look components up in place rather than through
    // GetComponents, which builds a vector per object.
    HorizontalOrVerticalLayoutGroup* group = nullptr;
    // Only the first enabled group on an object is applied.
    for (const auto& c : t.gameObject().components()) {
        auto* g = ComponentCast<HorizontalOrVerticalLayoutGroup>(c.get());
        if (g && g->enabled()) {
            group = g;
            break;
        }
    }
    // The parent's group runs before the children are visited, so nested groups work after the
    // outer one has done its part.
    if (group) group->SetLayout();
    for (Transform* child : t.Children())
        LayoutNode(*child);
}

}  // namespace

UISystem::UISystem() {
    events_.SetRaycaster([this](Vector2 p) { return RaycastTopmost(p); });
    // Pointers are read afresh on each lookup. One that has ended, was cancelled or is unknown
    // gives no position.
    events_.SetPointerLookup([this](int id) -> std::optional<Vector2> {
        for (const PointerInput& p : ReadPointers()) {
            if (p.id == id && p.phase != TouchPhase::Ended && p.phase != TouchPhase::Canceled)
                return p.position;
        }
        return std::nullopt;
    });
}

UISystem::~UISystem() = default;

UISystem* UISystem::current() {
    Engine* e = Engine::Current();
    return e ? e->GetSubsystem<UISystem>() : nullptr;
}

void UISystem::SetFocusedInputField(InputField* field, InputField* expected) {
    // Lets a field give up the focus only while it still holds it, so a late call cannot take it
    // from another field.
    if (expected && focused_.Get() != expected) return;
    InputField* old = focused_.Get();
    // Stored before the old field is deactivated, so a call back into this method that expects the
    // old field changes nothing.
    focused_.Reset(field);
    if (old && old != field && old->isFocused()) old->DeactivateInputField();
}

void UISystem::RefreshLayout() {
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder()) {
        c->RefreshRoot();
        if (RectTransform* rt = c->rectTransform()) {
            rt->SyncHierarchy();
            LayoutNode(*rt);
        }
    }
}

// The inherited state is passed by value, so one child's changes do not reach its siblings. A
// group alpha of 0.5 inside another of 0.5 gives 0.25.
void UISystem::CollectNode(Transform& t, float alpha, bool blocks, bool clipped, Rect clip) {
    SceneObject& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    // A disabled nested canvas hides its whole subtree, not just its own graphics.
    if (auto* nested = o.GetComponent<Canvas>(); nested && !nested->enabled()) return;
    RectMask2D* mask = nullptr;
    for (const auto& c : o.components()) {
        if (auto* g = ComponentCast<CanvasGroup>(c.get())) {
            if (!g->enabled()) continue;
            alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
            // Once an outer group turns raycasts off, an inner one cannot turn them on again.
            blocks = blocks && g->blocksRaycasts;
        } else if (!mask) {
            mask = ComponentCast<RectMask2D>(c.get());
        }
    }
    auto* rt = ComponentCast<RectTransform>(&t);
    // Done before the graphics are added, so the mask also clips those on its own object.
    if (mask && mask->enabled() && rt) {
        const Rect box = WorldBox(*rt);
        clip = clipped ? Intersect(clip, box) : box;
        clipped = true;
    }
    if (rt) {
        // An object's graphics go in before its children's, which puts children on top. Fully
        // transparent ones are listed too: drawing skips them, but they can still be hit.
        for (const auto& c : o.components()) {
            auto* g = ComponentCast<Graphic>(c.get());
            if (g && g->isActiveAndEnabled())
                visible_.push_back({Ref<Graphic>(g), alpha, blocks, clipped, clip});
        }
    }
    for (Transform* child : t.Children())
        CollectNode(*child, alpha, blocks, clipped, clip);
}

void UISystem::Collect() {
    visibleStale_ = false;
    visible_.clear();
    for (Canvas* c : Canvas::RootCanvasesInDrawOrder())
        CollectNode(c->transform(), 1.0f, true, false, Rect());
}

SceneObject* UISystem::RaycastTopmost(Vector2 p) {
    if (visibleStale_) Collect();
    // The list is in draw order, so the first hit from the back is the topmost widget.
    for (auto it = visible_.rbegin(); it != visible_.rend(); ++it) {
        // Handlers run between collection and this raycast may have hidden or destroyed widgets.
        Graphic* g = it->graphic.Get();
        if (!g || !g->isActiveAndEnabled() || !g->raycastTarget || !it->blocksRaycasts) continue;
        if (it->clipped && !Inside(it->clip, p)) continue;
        if (g->Raycast(p)) return &g->gameObject();
    }
    return nullptr;
}

// For a point tested outside the frame's own sequence. It pays for a full layout and collection so
// that the answer does not rest on an older list.
SceneObject* UISystem::RaycastTopmostNow(Vector2 p) {
    RefreshLayout();
    Collect();
    return RaycastTopmost(p);
}

std::vector<PointerInput> UISystem::ReadPointers() const {
    if (pointerSource) return pointerSource();
    std::vector<PointerInput> out;
    for (const Touch& t : Input::touches())
        out.push_back({t.fingerId, t.position, t.phase});
    return out;
}

void UISystem::FeedKeyboard() {
    InputField* f = focused_.Get();
    if (!f || !f->isFocused()) return;
    // The typed text when a source gives it (any script the keyboard layout makes); otherwise characters
    // from the keys that went down this frame, in key order (letters, digits, space).
    const InputState* input = Input::state();
    const bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    std::string typed = input != nullptr && input->IsTextFed() ? input->inputString() : std::string();
    // A source that feeds text rules the keys out even when its text is empty; otherwise a letter
    // could be entered twice.
    const bool fromKeys = input == nullptr || !input->IsTextFed();
    for (int k = static_cast<int>(KeyCode::A); fromKeys && k <= static_cast<int>(KeyCode::Z); ++k) {
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
            // Relies on the codes from A to Z being consecutive: C is 2 past A, which gives 'c',
            // or 'C' with shift. The digits work the same way.
            typed.push_back(static_cast<char>((shift ? 'A' : 'a') + (k - static_cast<int>(KeyCode::A))));
        }
    }
    for (int k = static_cast<int>(KeyCode::Alpha0); fromKeys && k <= static_cast<int>(KeyCode::Alpha9); ++k) {
        if (Input::GetKeyDown(static_cast<KeyCode>(k)))
            typed.push_back(static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
    }
    if (fromKeys && Input::GetKeyDown(KeyCode::Space)) typed.push_back(' ');
    // Backspace goes first, so in a frame with both it removes an earlier character and not the
    // one just typed.
    if (Input::GetKeyDown(KeyCode::Backspace)) f->Backspace();
    if (!typed.empty()) f->AppendTyped(typed);
    // Comes after the typed text so that a submit includes this frame's characters. Return wins if
    // Escape goes down in the same frame.
    if (Input::GetKeyDown(KeyCode::Return)) {
        f->Submit();
    } else if (Input::GetKeyDown(KeyCode::Escape)) {
        f->Cancel();
    }
}

void UISystem::UpdateUI(float) {
    RefreshLayout();
    // What is shown is gathered for the pointers' raycasts; a frame without any (most frames of a headless
    // run) leaves it to the first raycast that asks.
    visibleStale_ = true;
    const std::vector<PointerInput> pointers = ReadPointers();
    if (!pointers.empty()) Collect();
    // A press outside the focused field ends its edit.
    if (InputField* f = focused_.Get()) {
        for (const PointerInput& p : pointers) {
            if (p.phase != TouchPhase::Began) continue;
            SceneObject* hit = RaycastTopmost(p.position);
            // A press that hits nothing ends the edit too.
            if (!hit || !hit->transform().IsChildOf(f->transform())) f->DeactivateInputField();
        }
    }
    // Runs after the old field's edit has ended, and before the keyboard, so a field focused by
    // this frame's press already receives this frame's keys.
    events_.Process(pointers);
    FeedKeyboard();

    // Headless, nothing draws the UI: its draw list is not built (the developer GUI still takes its clicks).
    const bool drawn = submitOverlay && OverlaysDrawn();
    if (drawn) {
        BuildDrawList();
        if (!batch_.Empty()) SubmitOverlay(batch_);
    } else {
        batch_.Clear();
    }
    gui_.Run(pointers, Screen::height());
    if (drawn && !gui_.batch().Empty()) SubmitOverlay(gui_.batch());
}

const OverlayBatch& UISystem::BuildDrawList() {
    // Input handlers may have moved, shown or hidden widgets since the frame's first layout, so
    // both steps are repeated before drawing.
    RefreshLayout();
    Collect();
    Font* fonts[2] = {Font::Default(), Font::DefaultBold()};
    int generations[2] = {fonts[0] ? fonts[0]->atlas().generation() : 0,
                          fonts[1] ? fonts[1]->atlas().generation() : 0};
    BuildBatch();
    // An atlas that filled up was cleared while building: glyphs placed before that point moved.
    for (int i = 0; i < 2; ++i) {
        if (fonts[i] && fonts[i]->atlas().generation() != generations[i]) {
            BuildBatch();
            // One rebuild covers both fonts, so the second need not be checked.
            break;
        }
    }
    return batch_;
}

void UISystem::BuildBatch() {
    batch_.Clear();
    for (const Visible& v : visible_) {
        if (v.alpha <= 0) continue;
        // An empty clip hides the graphic completely, so its mesh is not built.
        if (v.clipped && (v.clip.width <= 0 || v.clip.height <= 0)) continue;
        Graphic* g = v.graphic.Get();
        if (!g) continue;
        const Transform& t = g->transform();
        // The horizontal scale stands for both axes. A mirrored widget has a negative one, for
        // which Text would draw nothing, hence the absolute value.
        const float pixelsPerUnit = std::fabs(t.LossyScale().x);
        mesh_.Clear();
        g->PopulateMesh(mesh_, pixelsPerUnit);
        if (mesh_.indices.empty()) continue;
        // Asked for after PopulateMesh, because text requests its glyphs from the atlas while
        // populating.
        const Texture* texture = g->MainTexture();
        // Mesh indices count from 0 and must be shifted: after 8 vertices a quad's 0, 1, 2, 2, 3,
        // 0 become 8, 9, 10, 10, 11, 8.
        const auto base = static_cast<uint32_t>(batch_.vertices.size());
        for (const UiVertex& u : mesh_.vertices) {
            const Vector3 p = t.TransformPoint(Vector3(u.position.x, u.position.y, 0));
            Color c = u.color;
            c.a *= v.alpha;
            batch_.vertices.push_back({Vector2(p.x, p.y), u.uv, Color32(c)});
        }
        const auto first = static_cast<uint32_t>(batch_.indices.size());
        for (uint32_t i : mesh_.indices)
            batch_.indices.push_back(base + i);
        const auto count = static_cast<uint32_t>(mesh_.indices.size());
        if (!batch_.commands.empty()) {
            OverlayCommand& last = batch_.commands.back();
            const bool sameClip =
                last.hasClip == v.clipped &&
                (!v.clipped || (last.clip.x == v.clip.x && last.clip.y == v.clip.y &&
                                last.clip.width == v.clip.width && last.clip.height == v.clip.height));
            // Merges with the previous command only, which keeps the draw order: text, image, text
            // stays three commands. A command covering indices 0 to 5 grows to 12 indices when the
            // next quad starts at 6.
            if (last.texture == texture && sameClip && last.firstIndex + last.indexCount == first) {
                last.indexCount += count;
                continue;
            }
        }
        OverlayCommand cmd;
        cmd.texture = texture;
        cmd.firstIndex = first;
        cmd.indexCount = count;
        cmd.hasClip = v.clipped;
        cmd.clip = v.clip;
        batch_.commands.push_back(cmd);
    }
}

}  // namespace engine
