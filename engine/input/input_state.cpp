/*
 * Folds raw key, mouse, text and touch events into state that is read per frame. BeginFrame has to
 * run before a frame's events: it clears the edges, drops finished touches, applies pending ends
 * and then replays touch events held back earlier. Touch events check that queue first, so once
 * one event of a finger waits, its later ones line up behind it and keep their order.
 */
#include "engine/input/input_state.h"

#include <algorithm>

namespace engine {

void InputState::BeginFrame() {
    text_.clear();
    for (Edge& e : keys_)
        e.down = e.up = e.taken = false;
    for (Edge& e : buttons_)
        e.down = e.up = false;
    scroll_ = Vector2::zero();
    // Runs before the loop below, because a pending end applied there becomes Ended or Canceled in
    // this frame and must stay readable until the next call erases it.
    std::erase_if(touches_, [](const Slot& s) {
        return s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
    });
    for (Slot& s : touches_) {
        s.framePosition = s.touch.position;
        s.touch.deltaPosition = Vector2::zero();
        if (s.pendingEnd) {
            s.pendingEnd = false;
            s.touch.phase = s.pendingPhase;
            s.touch.position = s.pendingPosition;
            s.touch.deltaPosition = s.pendingPosition - s.framePosition;
        } else {
            s.touch.phase = TouchPhase::Stationary;
        }
    }
    std::vector<Deferred> waiting;
    // The queue is emptied before the replay because the calls below may queue again. With Began,
    // Ended, Began waiting for one free id, the first two make a touch with a pending end and the
    // second Began goes back into the queue, so a finger advances by at most one tap per frame.
    waiting.swap(deferred_);
    for (const Deferred& d : waiting) {
        switch (d.phase) {
            case TouchPhase::Began:
                TouchBegan(d.fingerId, d.position);
                break;
            case TouchPhase::Moved:
                TouchMoved(d.fingerId, d.position);
                break;
            case TouchPhase::Ended:
                TouchEnded(d.fingerId, d.position);
                break;
            default:
                TouchCanceled(d.fingerId);
                break;
        }
    }
}

bool InputState::IsQueued(int fingerId) const {
    return std::any_of(deferred_.begin(), deferred_.end(),
                       [fingerId](const Deferred& d) { return d.fingerId == fingerId; });
}

bool InputState::Defer(int fingerId, TouchPhase phase, Vector2 pixels) {
    if (!IsQueued(fingerId)) return false;
    Queue(fingerId, phase, pixels);
    return true;
}

bool InputState::Queue(int fingerId, TouchPhase phase, Vector2 pixels) {
    // Searches from the back for this finger's newest waiting event; events of other fingers may
    // lie in between.
    const auto last = std::find_if(deferred_.rbegin(), deferred_.rend(),
                                   [fingerId](const Deferred& d) { return d.fingerId == fingerId; });
    const bool open =
        last != deferred_.rend() && last->phase != TouchPhase::Ended && last->phase != TouchPhase::Canceled;
    // Only a Moved that directly follows another Moved of the same finger is merged. One that
    // follows a Began gets its own entry, so the Began keeps its position.
    if (phase == TouchPhase::Moved && open && last->phase == TouchPhase::Moved) {
        last->position = pixels;
        return true;
    }
    // At the limit of 20 entries a new Began or Moved is refused, but the end of an open tap still
    // goes in. A refused Began opens nothing, so the list can outgrow the limit only by the taps
    // already open in it.
    const bool ends = phase == TouchPhase::Ended || phase == TouchPhase::Canceled;
    // An open tap always gets its end, so no finger is left down; anything else waits for room.
    if (deferred_.size() >= kMaxDeferred && !(ends && open)) return false;
    deferred_.push_back({fingerId, phase, pixels});
    return true;
}

// Edges add up until BeginFrame clears them: a press and release within one frame leave held false
// with down and up both true.
void InputState::Press(Edge& edge, bool down) {
    if (down == edge.held) return;
    edge.held = down;
    if (down)
        edge.down = true;
    else
        edge.up = true;
}

bool InputState::TakeKeyDown(KeyCode key) {
    // GetKeyDown comes first because it rejects invalid keys, which keeps the index in range. As
    // taken is reset only by BeginFrame, a key pressed twice within one frame can be taken once.
    if (!GetKeyDown(key) || keys_[Index(key)].taken) return false;
    keys_[Index(key)].taken = true;
    return true;
}

void InputState::SetKey(KeyCode key, bool down) {
    if (Valid(key)) Press(keys_[Index(key)], down);
}

void InputState::SetMouseButton(int button, bool down) {
    if (!ValidButton(button)) return;
    // Read before Press changes it, so a repeated event neither starts nor ends a simulated touch.
    const bool was = buttons_[button].held;
    Press(buttons_[button], down);
    if (button != 0 || was == down) return;
    if (down && simulateTouchWithMouse) {
        // Not over a real finger that holds the same id; a mouse touch still lifting begins again later.
        const Slot* held = FindSlot(mouseTouchFingerId);
        if (held && !Lifting(*held)) return;
        TouchBegan(mouseTouchFingerId, mouse_);
        mouseFinger_ = mouseTouchFingerId;
    } else if (!down && mouseFinger_ >= 0) {
        // Depends on mouseFinger_ and not on the setting, so a touch begun before simulation was
        // switched off, or before its id was changed, still ends with the button.
        TouchEnded(mouseFinger_, mouse_);
        mouseFinger_ = -1;
    }
}

void InputState::SetMousePosition(Vector2 pixels) {
    mouse_ = pixels;
    if (mouseFinger_ >= 0) TouchMoved(mouseFinger_, pixels);
}

bool InputState::Lifting(const Slot& s) {
    return s.pendingEnd || s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled;
}

// The result points into touches_, so adding or erasing a touch invalidates it.
InputState::Slot* InputState::FindSlot(int fingerId) {
    for (Slot& s : touches_) {
        if (s.touch.fingerId == fingerId) return &s;
    }
    return nullptr;
}

bool InputState::TouchBegan(int fingerId, Vector2 pixels) {
    if (IsQueued(fingerId)) return Queue(fingerId, TouchPhase::Began, pixels);
    // When one id begins, ends and begins again in frame 1, readers see Began in frame 1, Ended in
    // frame 2 and the second Began in frame 3, once the old slot is erased.
    if (const Slot* held = FindSlot(fingerId))
        return Lifting(*held) && Queue(fingerId, TouchPhase::Began, pixels);
    if (touches_.size() >= static_cast<std::size_t>(kMaxTouches)) return false;
    Slot s;
    s.touch.fingerId = fingerId;
    s.touch.phase = TouchPhase::Began;
    s.touch.position = pixels;
    s.framePosition = pixels;
    touches_.push_back(s);
    return true;
}

void InputState::TouchMoved(int fingerId, Vector2 pixels) {
    if (Defer(fingerId, TouchPhase::Moved, pixels)) return;
    Slot* s = FindSlot(fingerId);
    if (!s || s->pendingEnd) return;
    const TouchPhase p = s->touch.phase;
    if (p == TouchPhase::Ended || p == TouchPhase::Canceled) return;
    s->touch.position = pixels;
    if (p == TouchPhase::Began) return;  // Began wins for the frame; the delta shows next frame
    s->touch.phase = TouchPhase::Moved;
    // Measured from the start of the frame, so several moves add up: from x 10 to 13 and then 18
    // gives 8, not 5.
    s->touch.deltaPosition = pixels - s->framePosition;
}

void InputState::Lift(int fingerId, Vector2 pixels, TouchPhase phase) {
    if (Defer(fingerId, phase, pixels)) return;
    Slot* s = FindSlot(fingerId);
    if (!s || s->pendingEnd) return;
    const TouchPhase p = s->touch.phase;
    if (p == TouchPhase::Ended || p == TouchPhase::Canceled) return;
    // Changing the phase now would hide Began from this frame's readers, so the end is stored for
    // the next BeginFrame.
    if (p == TouchPhase::Began) {
        s->pendingEnd = true;
        s->pendingPhase = phase;
        s->pendingPosition = pixels;
        return;
    }
    s->touch.phase = phase;
    s->touch.position = pixels;
    s->touch.deltaPosition = pixels - s->framePosition;
}

void InputState::TouchEnded(int fingerId, Vector2 pixels) {
    Lift(fingerId, pixels, TouchPhase::Ended);
}

void InputState::TouchCanceled(int fingerId) {
    // The zero position is only filler: the replay passes on just the id, and the position is then
    // taken from the touch itself.
    if (Defer(fingerId, TouchPhase::Canceled, Vector2::zero())) return;
    const Slot* s = FindSlot(fingerId);
    if (s) Lift(fingerId, s->pendingEnd ? s->pendingPosition : s->touch.position, TouchPhase::Canceled);
}

// Ids in the queue count as used too, since their touches are still to come. With 0 and 2 in use
// the result is 1.
int InputState::FreeFingerId() const {
    int id = 0;
    for (;;) {
        const bool used = std::any_of(touches_.begin(), touches_.end(),
                                      [id](const Slot& s) { return s.touch.fingerId == id; }) ||
                          std::any_of(deferred_.begin(), deferred_.end(),
                                      [id](const Deferred& d) { return d.fingerId == id; });
        if (!used && id != mouseFinger_) return id;
        ++id;
    }
}

// Mouse buttons count as keys here and in anyKeyDown.
bool InputState::anyKey() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Edge& e) { return e.held; }) ||
           std::any_of(buttons_.begin(), buttons_.end(), [](const Edge& e) { return e.held; });
}

bool InputState::anyKeyDown() const {
    return std::any_of(keys_.begin(), keys_.end(), [](const Edge& e) { return e.down; }) ||
           std::any_of(buttons_.begin(), buttons_.end(), [](const Edge& e) { return e.down; });
}

Touch InputState::GetTouch(int i) const {
    if (i < 0 || i >= touchCount()) return Touch{};
    return touches_[static_cast<size_t>(i)].touch;
}

std::vector<Touch> InputState::touches() const {
    std::vector<Touch> out;
    out.reserve(touches_.size());
    for (const Slot& s : touches_)
        out.push_back(s.touch);
    return out;
}

void InputState::AppendText(std::string_view utf8) {
    // Set even when the text is empty, and BeginFrame does not clear it, so the mark stays on.
    textFed_ = true;
    // A frame's typing is short; a flood (a paste of a book) is cut rather than kept.
    constexpr std::size_t kMaxTextPerFrame = 4096;
    // The limit is in bytes and covers all calls of a frame: with 4000 held, 96 more fit. The min
    // keeps the unsigned subtraction from wrapping.
    text_.append(utf8.substr(0, kMaxTextPerFrame - std::min(kMaxTextPerFrame, text_.size())));
}

}  // namespace engine
