/*
 * Turns each frame's list of pointers into calls on the UI handler interfaces. Process finds or
 * creates the tracked state of a pointer, raycasts its position and hands both to Begin, Move or
 * End, which pick target objects through the ui_events helpers. The press and drag targets chosen
 * in Begin stay in PointerEventData, so later frames keep addressing them after the pointer has
 * left their area. SetEnter runs in all three stages and sends the hover calls. Process and
 * CancelAll take a pointer out of the map before ending it.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/scene/behaviour.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace ui_events {
// A component that is not a Behaviour has no enabled state to ask for, so it passes. Execute asks
// again just before each call, because an earlier handler may have disabled a later one.
bool MayReceive(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) return b->isActiveAndEnabled();
    return true;
}
}  // namespace ui_events

using namespace ui_events;

EventSystem* EventSystem::current() {
    Engine* e = Engine::Current();
    UISystem* ui = e ? e->GetSubsystem<UISystem>() : nullptr;
    return ui ? &ui->eventSystem() : nullptr;
}

const PointerEventData* EventSystem::GetPointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    // The lookup comes first because tracked state is only as new as the last Process. When it has
    // no position for this pointer, the hover target of the last dispatch decides.
    if (lookup_) {
        if (const std::optional<Vector2> at = lookup_(pointerId)) return Raycast(*at) != nullptr;
    }
    const PointerEventData* p = GetPointer(pointerId);
    return p && p->pointerEnter.Get() != nullptr;
}

bool EventSystem::IsPointOverGameObject(Vector2 screenPoint) const {
    return Raycast(screenPoint) != nullptr;
}

// Compares the ancestor chains of the old and new target, so that only objects entered or left are
// told. Going from one child of a panel to its sibling sends exit to the first and enter to the
// second, while the panel, being in both chains, hears nothing. Within each pass calls run from
// the innermost object outwards.
void EventSystem::SetEnter(PointerEventData& p, SceneObject* target) {
    SceneObject* old = p.pointerEnter.Get();
    if (old == target) return;
    auto chain = [](SceneObject* o) {
        std::vector<SceneObject*> v;
        for (Transform* t = o ? &o->transform() : nullptr; t; t = t->Parent())
            v.push_back(&t->gameObject());
        return v;
    };
    const std::vector<SceneObject*> oldChain = chain(old), newChain = chain(target);
    auto contains = [](const std::vector<SceneObject*>& v, SceneObject* o) {
        return std::find(v.begin(), v.end(), o) != v.end();
    };
    // Set before the calls, so handlers already see the new target in the event data.
    p.pointerEnter.Reset(target);
    for (SceneObject* o : oldChain) {
        if (!contains(newChain, o)) Execute<IPointerExitHandler>(o, [&](auto& h) { h.OnPointerExit(p); });
    }
    for (SceneObject* o : newChain) {
        if (!contains(oldChain, o)) Execute<IPointerEnterHandler>(o, [&](auto& h) { h.OnPointerEnter(p); });
    }
}

void EventSystem::Begin(PointerEventData& p, SceneObject* hit) {
    p.delta = Vector2::zero();
    p.pressPosition = p.position;
    p.eligibleForClick = true;
    p.dragging = false;
    SetEnter(p, hit);
    SceneObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, [&](auto& h) { h.OnPointerDown(p); });
    // With no down handler above the hit, the nearest click handler counts as pressed; End could
    // not match a click otherwise.
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(hit);
    p.pointerPress.Reset(pressed);
    p.rawPointerPress.Reset(hit);
    SceneObject* drag = GetEventHandler<IDragHandler>(hit);
    p.pointerDrag.Reset(drag);
    Execute<IInitializePotentialDragHandler>(drag, [&](auto& h) { h.OnInitializePotentialDrag(p); });
}

void EventSystem::Move(PointerEventData& p, SceneObject* hit) {
    SetEnter(p, hit);
    SceneObject* drag = p.pointerDrag.Get();
    if (!drag) return;
    // A resting pointer has zero delta and gets neither a drag start nor OnDrag.
    const bool moving = p.delta.SqrMagnitude() > 0;
    if (!p.dragging && moving) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Squared lengths avoid a root: with a threshold of 10, an offset of (6, 8) gives 100 >=
        // 100 and starts the drag. OnBeginDrag still sees dragging as false, and OnDrag follows in
        // the same call.
        if (!p.useDragThreshold || (p.position - p.pressPosition).SqrMagnitude() >= threshold * threshold) {
            Execute<IBeginDragHandler>(drag, [&](auto& h) { h.OnBeginDrag(p); });
            p.dragging = true;
        }
    }
    if (p.dragging && moving) {
        SceneObject* press = p.pointerPress.Get();
        // The pressed object gets its up now, and clearing pointerPress keeps End from sending a
        // second one. An object that is both pressed and dragged skips this and can still be
        // clicked on release.
        if (press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(p); });
            p.eligibleForClick = false;
            p.pointerPress.Reset();
            p.rawPointerPress.Reset();
        }
        Execute<IDragHandler>(p.pointerDrag.Get(), [&](auto& h) { h.OnDrag(p); });
    }
}

void EventSystem::End(PointerEventData& p, SceneObject* hit, bool cancelled) {
    SceneObject* press = p.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](auto& h) { h.OnPointerUp(p); });
    // The nearest click handler above the release hit must be the pressed object itself; releasing
    // over another child of a pressed button still counts.
    if (!cancelled && press && p.eligibleForClick && GetEventHandler<IPointerClickHandler>(hit) == press) {
        Execute<IPointerClickHandler>(press, [&](auto& h) { h.OnPointerClick(p); });
    }
    // Also sent on cancel, so a drag that began gets its end. The targets are cleared only
    // afterwards, as handlers may read them from the event data.
    if (p.dragging) Execute<IEndDragHandler>(p.pointerDrag.Get(), [&](auto& h) { h.OnEndDrag(p); });
    p.eligibleForClick = false;
    p.dragging = false;
    p.pointerPress.Reset();
    p.rawPointerPress.Reset();
    p.pointerDrag.Reset();
    SetEnter(p, nullptr);
}

void EventSystem::Process(const std::vector<PointerInput>& pointers) {
    // Pointers that vanished without an end.
    std::vector<int> gone;
    for (const auto& [id, data] : pointers_) {
        const bool present = std::any_of(pointers.begin(), pointers.end(),
                                         [id = id](const PointerInput& in) { return in.id == id; });
        if (!present) gone.push_back(id);
    }
    // Ids were gathered first because erasing inside the loop over the map would invalidate its
    // iterator. End works on a copy, so GetPointer finds nothing for this id while the handlers
    // run.
    for (int id : gone) {
        PointerEventData p = pointers_[id];
        pointers_.erase(id);
        End(p, nullptr, true);
    }

    for (const PointerInput& in : pointers) {
        auto it = pointers_.find(in.id);
        if (in.phase == TouchPhase::Began) {
            // A second Began for a tracked id means its end was missed; the old press is cancelled
            // before the new one starts.
            if (it != pointers_.end()) {
                PointerEventData old = it->second;
                pointers_.erase(it);
                End(old, nullptr, true);
            }
            PointerEventData& p = pointers_[in.id];
            p = PointerEventData{};
            p.pointerId = in.id;
            p.position = in.position;
            Begin(p, Raycast(in.position));
            continue;
        }
        if (it == pointers_.end()) continue;  // went down before we were listening
        PointerEventData& p = it->second;
        // Must precede the position update, which overwrites the previous frame's value.
        p.delta = in.position - p.position;
        p.position = in.position;
        if (in.phase == TouchPhase::Ended || in.phase == TouchPhase::Canceled) {
            PointerEventData done = p;
            pointers_.erase(it);
            End(done, Raycast(in.position), in.phase == TouchPhase::Canceled);
        } else {
            Move(p, Raycast(in.position));
        }
    }
}

void EventSystem::CancelAll() {
    std::map<int, PointerEventData> all;
    // Swapping empties pointers_ before any handler runs, so handlers that query or change it do
    // not disturb this loop.
    all.swap(pointers_);
    for (auto& [id, p] : all)
        End(p, nullptr, true);
}

}  // namespace engine
