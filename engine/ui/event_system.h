#pragma once
// Pointer events for UI objects. Each pointer (a finger, or the mouse as a finger) is followed from down to
// up: down goes to the first object up the hierarchy from the topmost raycast hit that handles it, up goes
// to that same object wherever the pointer is, and click follows when the pointer comes up over the same
// click handler. Moving past the drag threshold starts a drag on the first drag handler up from the hit;
// that cancels the click of a different pressed object. Components take part by deriving from the
// handler interfaces below (only enabled behaviours on active objects receive events).

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/base/vector2.h"
#include "engine/input/touch.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace engine {

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;                  // pixels, origin bottom-left
    Vector2 delta;                     // since the previous frame
    Vector2 pressPosition;             // where the pointer went down
    Ref<SceneObject> pointerEnter;     // object under the pointer (raycast hit)
    Ref<SceneObject> pointerPress;     // object that took the down event
    Ref<SceneObject> rawPointerPress;  // raycast hit at the down event
    Ref<SceneObject> pointerDrag;      // drag handler found at the down event
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
};

#define TB_POINTER_HANDLER(Name, Method)                 \
    class Name {                                         \
    public:                                              \
        virtual ~Name() = default;                       \
        virtual void Method(PointerEventData& data) = 0; \
    }
TB_POINTER_HANDLER(IPointerEnterHandler, OnPointerEnter);
TB_POINTER_HANDLER(IPointerExitHandler, OnPointerExit);
TB_POINTER_HANDLER(IPointerDownHandler, OnPointerDown);
TB_POINTER_HANDLER(IPointerUpHandler, OnPointerUp);
TB_POINTER_HANDLER(IPointerClickHandler, OnPointerClick);
TB_POINTER_HANDLER(IInitializePotentialDragHandler, OnInitializePotentialDrag);
TB_POINTER_HANDLER(IBeginDragHandler, OnBeginDrag);
TB_POINTER_HANDLER(IDragHandler, OnDrag);
TB_POINTER_HANDLER(IEndDragHandler, OnEndDrag);
#undef TB_POINTER_HANDLER

// One pointer's state this frame, as the input layer reports it.
struct PointerInput {
    int id = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

class EventSystem {
public:
    // Topmost UI object under a screen point, or null.
    using Raycaster = std::function<SceneObject*(Vector2)>;

    int pixelDragThreshold = 10;

    void SetRaycaster(Raycaster raycaster) { raycaster_ = std::move(raycaster); }
    // Handles one frame of pointers. A tracked pointer missing from the list is cancelled (up, no click).
    void Process(const std::vector<PointerInput>& pointers);
    // Ends every tracked pointer without clicks (e.g. when the app loses focus).
    void CancelAll();

    // Where a pointer is this frame (from the input layer), if it is down; lets the queries below answer in
    // Update, before this frame's pointers are dispatched.
    using PointerLookup = std::function<std::optional<Vector2>(int)>;
    void SetPointerLookup(PointerLookup lookup) { lookup_ = std::move(lookup); }

    // The pointer is down over a UI object (also in the frame it went down, before dispatch).
    bool IsPointerOverGameObject(int pointerId) const;
    // Any UI object under this screen point.
    bool IsPointOverGameObject(Vector2 screenPoint) const;
    const PointerEventData* GetPointer(int pointerId) const;

    // The UI system of the running engine's event system, or null.
    static EventSystem* current();

private:
    void Begin(PointerEventData& p, SceneObject* hit);
    void Move(PointerEventData& p, SceneObject* hit);
    void End(PointerEventData& p, SceneObject* hit, bool cancelled);
    void SetEnter(PointerEventData& p, SceneObject* target);
    SceneObject* Raycast(Vector2 point) const { return raycaster_ ? raycaster_(point) : nullptr; }

    Raycaster raycaster_;
    PointerLookup lookup_;
    std::map<int, PointerEventData> pointers_;
};

namespace ui_events {
bool MayReceive(Component& c);

// Components of handler type H on obj that may receive events, each with a weak reference so that a
// handler destroying its neighbours cannot leave a dangling call behind.
template <class H>
std::vector<std::pair<H*, Ref<Component>>> HandlersOn(SceneObject& obj) {
    std::vector<std::pair<H*, Ref<Component>>> out;
    if (!obj.activeInHierarchy()) return out;
    for (const auto& c : obj.components()) {
        if (H* h = dynamic_cast<H*>(c.get()); h && MayReceive(*c))
            out.emplace_back(h, Ref<Component>(c.get()));
    }
    return out;
}
// Calls fn on every H of obj that is still alive and enabled when its turn comes; true when there was one.
template <class H, class Fn>
bool Execute(SceneObject* obj, Fn&& fn) {
    if (!obj) return false;
    const auto handlers = HandlersOn<H>(*obj);
    for (const auto& [h, ref] : handlers) {
        Component* c = ref.Get();
        if (c && MayReceive(*c)) fn(*h);
    }
    return !handlers.empty();
}
// First object from obj upwards with an H, or null.
template <class H>
SceneObject* GetEventHandler(SceneObject* obj) {
    for (Transform* t = obj ? &obj->transform() : nullptr; t; t = t->Parent()) {
        if (!HandlersOn<H>(t->gameObject()).empty()) return &t->gameObject();
    }
    return nullptr;
}
// Executes on the first object upwards that handles H; returns it.
template <class H, class Fn>
SceneObject* ExecuteHierarchy(SceneObject* obj, Fn&& fn) {
    SceneObject* target = GetEventHandler<H>(obj);
    Execute<H>(target, fn);
    return target;
}
}  // namespace ui_events

}  // namespace engine
