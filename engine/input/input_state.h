#pragma once
// The per-frame state behind the Input facade. Sources feed it raw events between BeginFrame calls; edges
// (key/button down and up, touch Began/Ended) are true for exactly the frame their event arrived in.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

class InputState {
public:
    static constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle
    // Fingers tracked at once, as a touch screen tracks a handful: a Began beyond them is ignored, which
    // also keeps every lookup by finger id within a short list.
    static constexpr int kMaxTouches = 10;

    // Starts a new frame: clears the edges, drops touches that ended last frame and turns the others
    // Stationary until an event moves them.
    void BeginFrame();

    // A repeated down while held or an up while released is ignored (keyboard auto-repeat).
    void SetKey(KeyCode key, bool down);
    void SetMouseButton(int button, bool down);
    void SetMousePosition(Vector2 pixels);

    // Touch events by finger id. A finger that begins and lifts within one frame reports Began this
    // frame and Ended the next, so no reader misses either phase. Began for an id that is lifting (Ended or
    // Canceled this frame or the next) begins once that id is free; Began for an id that is still down and
    // events for unknown ids are ignored, and so is Began while kMaxTouches fingers are on the screen.
    // False when the Began was ignored.
    bool TouchBegan(int fingerId, Vector2 pixels);
    void TouchMoved(int fingerId, Vector2 pixels);
    void TouchEnded(int fingerId, Vector2 pixels);
    void TouchCanceled(int fingerId);
    // Lowest id not held by a touch on the screen (including the mouse's simulated touch).
    int FreeFingerId() const;

    // Text typed this frame (UTF-8, as the keyboard layout and input method made it). A source that
    // reports text marks the state as text-fed; text fields then read this instead of key presses.
    void AppendText(std::string_view utf8);
    void MarkTextFed() { textFed_ = true; }
    const std::string& inputString() const { return text_; }
    bool IsTextFed() const { return textFed_; }

    bool GetKey(KeyCode key) const { return Valid(key) && keys_[Index(key)].held; }
    bool GetKeyDown(KeyCode key) const { return Valid(key) && keys_[Index(key)].down; }
    bool GetKeyUp(KeyCode key) const { return Valid(key) && keys_[Index(key)].up; }
    // GetKeyDown for the first caller in the frame only: a key press that one shortcut acted on does not
    // also act on another (a panel opened by Escape must not close again on the same press).
    bool TakeKeyDown(KeyCode key);
    bool anyKey() const;
    bool anyKeyDown() const;

    bool GetMouseButton(int button) const { return ValidButton(button) && buttons_[button].held; }
    bool GetMouseButtonDown(int button) const { return ValidButton(button) && buttons_[button].down; }
    bool GetMouseButtonUp(int button) const { return ValidButton(button) && buttons_[button].up; }
    // Pixels, origin bottom-left, z = 0.
    Vector3 mousePosition() const { return Vector3(mouse_); }
    // Wheel steps this frame, summed: y > 0 away from the user, x > 0 to the right.
    void AddMouseScroll(Vector2 steps) { scroll_ += steps; }
    Vector2 mouseScrollDelta() const { return scroll_; }

    int touchCount() const { return static_cast<int>(touches_.size()); }
    // i in [0, touchCount()); out of range gives a default touch.
    Touch GetTouch(int i) const;
    std::vector<Touch> touches() const;

    // The left mouse button acts as a finger with id mouseTouchFingerId while held.
    bool simulateTouchWithMouse = true;
    int mouseTouchFingerId = 0;

private:
    struct Edge {
        bool held = false;
        bool down = false;
        bool up = false;
        bool taken = false;  // the down edge went to a TakeKeyDown caller
    };
    struct Slot {
        Touch touch;
        Vector2 framePosition;  // position at the start of this frame, for deltaPosition
        bool pendingEnd = false;
        TouchPhase pendingPhase = TouchPhase::Ended;
        Vector2 pendingPosition;
    };

    static bool Valid(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
    static size_t Index(KeyCode key) { return static_cast<size_t>(key); }
    static bool ValidButton(int button) { return button >= 0 && button < kMouseButtonCount; }
    static void Press(Edge& edge, bool down);
    Slot* FindSlot(int fingerId);
    static bool Lifting(const Slot& s);
    void Lift(int fingerId, Vector2 pixels, TouchPhase phase);

    std::array<Edge, kKeyCodeCount> keys_{};
    std::array<Edge, kMouseButtonCount> buttons_{};
    Vector2 mouse_;
    Vector2 scroll_;
    std::vector<Slot> touches_;  // in the order the fingers went down
    // Events for a finger id that began again while its previous touch was still lifting, replayed in
    // order once the id is free. Moves coalesce; past kMaxDeferred entries only the ends of open taps are
    // kept, so a flood of taps on one id stays a short list.
    struct Deferred {
        int fingerId;
        TouchPhase phase;  // Began, Moved, Ended or Canceled
        Vector2 position;
    };
    static constexpr std::size_t kMaxDeferred = 2 * kMaxTouches;
    bool IsQueued(int fingerId) const;
    // Queues the event when fingerId has events waiting; false when it has none.
    bool Defer(int fingerId, TouchPhase phase, Vector2 pixels);
    // False when the event was dropped for want of room.
    bool Queue(int fingerId, TouchPhase phase, Vector2 pixels);
    std::vector<Deferred> deferred_;
    int mouseFinger_ = -1;  // id of the simulated touch while the left button is held
    std::string text_;
    bool textFed_ = false;
};

}  // namespace engine
