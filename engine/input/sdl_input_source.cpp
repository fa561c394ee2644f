/*
 * Translates SDL events into Pending records as they arrive and replays them into the InputState
 * when Pump runs. HandleEvent does all the conversion up front, from keycodes, window units and
 * 0..1 finger coordinates to engine keys and bottom-left pixels, using the window size known at
 * that moment. Pump walks the queue in arrival order and then empties it. The finger map outlives
 * the queue, because a touch usually spans many pumps and its later events must find the same id.
 */
#include "engine/input/sdl_input_source.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "engine/input/input_state.h"

namespace engine {

// Letters, digits and F1 to F12 map by offset, so those KeyCode values must stay consecutive and
// in SDL's order. SDLK_c, for example, is SDLK_a + 2 and becomes KeyCode::A + 2. Everything else
// needs its own case below.
KeyCode KeyCodeFromSdl(std::int32_t k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        // Both Enter keys give one code, so the game cannot tell them apart.
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        default:
            return KeyCode::None;
    }
}

// Sizes below 1 become 1, and a window size of zero or less gives a scale of 1, which avoids a
// division by zero. A 2560 pixel drawable in a 1280 unit window gives 2 pixels per unit.
void SdlInputSource::SetWindowSize(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight) {
    width_ = drawableWidth > 0 ? drawableWidth : 1;
    height_ = drawableHeight > 0 ? drawableHeight : 1;
    unitsToPixelsX_ = windowWidth > 0 ? static_cast<float>(width_) / static_cast<float>(windowWidth) : 1.0f;
    unitsToPixelsY_ =
        windowHeight > 0 ? static_cast<float>(height_) / static_cast<float>(windowHeight) : 1.0f;
}

bool SdlInputSource::HandleEvent(const SDL_Event& e) {
    using Kind = Pending::Kind;
    // Runs for each mouse button and motion event before its position is converted, so a resize is
    // picked up without handling a resize event. An unknown window id leaves the last sizes in
    // place.
    auto refreshSize = [this](Uint32 windowId) {
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int units[2] = {0, 0}, pixels[2] = {0, 0};
            SDL_GetWindowSize(w, &units[0], &units[1]);
            SDL_GL_GetDrawableSize(w, &pixels[0], &pixels[1]);
            if (pixels[0] <= 0 || pixels[1] <= 0) std::copy(units, units + 2, pixels);  // not a GL window
            // A window that reports no size keeps the previous scale instead of resetting it to 1.
            if (units[0] > 0 && units[1] > 0) SetWindowSize(pixels[0], pixels[1], units[0], units[1]);
        }
    };
    // Mouse positions in window units, origin top-left, to drawable pixels, origin bottom-left.
    auto mousePixels = [this](int x, int y) {
        // With a height of 1440 and 2 pixels per unit, y = 100 from the top becomes 1440 - 200 =
        // 1240 from the bottom.
        return std::pair{static_cast<float>(x) * unitsToPixelsX_,
                         static_cast<float>(height_) - static_cast<float>(y) * unitsToPixelsY_};
    };
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const KeyCode key = KeyCodeFromSdl(e.key.keysym.sym);
            if (key == KeyCode::None) return false;
            // The braces fill Pending by position: kind, key, down, button, finger, x, y, text.
            // Reordering its fields means changing each of these lists.
            pending_.push_back({Kind::Key, key, e.type == SDL_KEYDOWN, 0, 0, 0, 0, {}});
            return true;
        }
        case SDL_TEXTINPUT: {
            Pending text{Kind::Text, KeyCode::None, false, 0, 0, 0, 0, {}};
            // Copied into a std::string because the characters live inside the event, which need
            // not outlast this call.
            text.text = e.text.text;
            pending_.push_back(std::move(text));
            return true;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Still reported as an input event, but nothing is queued: the finger events already
            // carry this touch, and queuing both would count it twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return true;  // SDL's copy of a finger
            int button = -1;
            if (e.button.button == SDL_BUTTON_LEFT) button = 0;
            if (e.button.button == SDL_BUTTON_RIGHT) button = 1;
            if (e.button.button == SDL_BUTTON_MIDDLE) button = 2;
            // Buttons other than these three are not taken, and the caller is told so.
            if (button < 0) return false;
            refreshSize(e.button.windowID);
            const auto [x, y] = mousePixels(e.button.x, e.button.y);
            // The move goes in ahead of the button, since Pump ignores the position in a Button
            // record. Without it a click could be applied at the place of an older motion event.
            pending_.push_back({Kind::Motion, KeyCode::None, false, 0, 0, x, y, {}});
            pending_.push_back(
                {Kind::Button, KeyCode::None, e.type == SDL_MOUSEBUTTONDOWN, button, 0, x, y, {}});
            return true;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            refreshSize(e.motion.windowID);
            const auto [x, y] = mousePixels(e.motion.x, e.motion.y);
            pending_.push_back({Kind::Motion, KeyCode::None, false, 0, 0, x, y, {}});
            return true;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
            // SDL reverses the wheel values when the direction is flipped; multiplying by -1
            // undoes that, so a flipped y of -1 is queued as 1.
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            pending_.push_back({Kind::Wheel,
                                KeyCode::None,
                                false,
                                0,
                                0,
                                flip * static_cast<float>(e.wheel.x),
                                flip * static_cast<float>(e.wheel.y),
                                {}});
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are 0..1 of the window, origin top-left.
            const float x = e.tfinger.x * static_cast<float>(width_);
            // A finger a quarter of the way down a 720 pixel drawable has y = 0.25 and lands at
            // 0.75 * 720 = 540.
            const float y = (1.0f - e.tfinger.y) * static_cast<float>(height_);
            const Kind kind = e.type == SDL_FINGERDOWN ? Kind::FingerDown
                              : e.type == SDL_FINGERUP ? Kind::FingerUp
                                                       : Kind::FingerMove;
            pending_.push_back(
                {kind, KeyCode::None, false, 0, static_cast<std::int64_t>(e.tfinger.fingerId), x, y, {}});
            return true;
        }
        default:
            return false;
    }
}

// Call once per frame; an empty queue still marks the state as fed with text. Order matters in the
// replay: a press and release that both arrived since the last pump are applied one after the
// other.
void SdlInputSource::Pump(InputState& state) {
    using Kind = Pending::Kind;
    // SDL turns key presses into text through the keyboard layout and input method, so text fields read
    // that text rather than key codes.
    state.MarkTextFed();
    for (const Pending& p : pending_) {
        switch (p.kind) {
            case Kind::Text:
                state.AppendText(p.text);
                break;
            case Kind::Key:
                state.SetKey(p.key, p.down);
                break;
            case Kind::Button:
                state.SetMouseButton(p.button, p.down);
                break;
            case Kind::Motion:
                state.SetMousePosition({p.x, p.y});
                break;
            case Kind::Wheel:
                state.AddMouseScroll({p.x, p.y});
                break;
            case Kind::FingerDown: {
                // A repeated down for a finger that is already mapped is ignored, so it keeps its
                // id until it is lifted.
                if (fingers_.count(p.finger)) break;
                // Picked during the replay and not in HandleEvent, because only now does the state
                // reflect the events queued ahead of this one.
                const int id = state.FreeFingerId();
                // A finger past the screen's limit stays unmapped, and its later events are dropped.
                if (state.TouchBegan(id, {p.x, p.y})) fingers_[p.finger] = id;
                break;
            }
            case Kind::FingerMove: {
                const auto it = fingers_.find(p.finger);
                if (it != fingers_.end()) state.TouchMoved(it->second, {p.x, p.y});
                break;
            }
            case Kind::FingerUp: {
                const auto it = fingers_.find(p.finger);
                if (it == fingers_.end()) break;
                // The id is read through the iterator, so the erase has to come after. Once
                // erased, the same SDL finger id can start a new touch.
                state.TouchEnded(it->second, {p.x, p.y});
                fingers_.erase(it);
                break;
            }
        }
    }
    // Without this the same events would be applied again at the next Pump.
    pending_.clear();
}

}  // namespace engine
