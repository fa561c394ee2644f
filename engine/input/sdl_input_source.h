#pragma once
// Input from SDL events: keys, mouse, fingers and typed text. The window owns the SDL event loop; subscribe
// HandleEvent to it (SdlWindow::AddEventListener, with the window added before the InputSubsystem). Events
// are applied at the next Pump, so a frame sees whole, ordered event lists. SDL fingers get the lowest free
// finger ids.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/input/input_source.h"
#include "engine/input/key_code.h"

union SDL_Event;

namespace engine {

class SdlInputSource : public InputSource {
public:
    // Takes the input events and ignores the rest; returns true when the event was an input event.
    bool HandleEvent(const SDL_Event& event);
    void Pump(InputState& state) override;

    // Drawable size in pixels, used to turn SDL's top-left coordinates into bottom-left ones, for a window
    // whose size in SDL's window units is the same.
    void SetWindowSize(int width, int height) { SetWindowSize(width, height, width, height); }
    // A HiDPI window's drawable has more pixels than the window has units: mouse positions come in window
    // units and are scaled to drawable pixels. HandleEvent reads both sizes from the event's window when
    // that window exists.
    void SetWindowSize(int drawableWidth, int drawableHeight, int windowWidth, int windowHeight);

private:
    struct Pending {
        enum class Kind { Key, Button, Motion, Wheel, FingerDown, FingerMove, FingerUp, Text } kind;
        KeyCode key = KeyCode::None;
        bool down = false;
        int button = 0;
        std::int64_t finger = 0;
        float x = 0, y = 0;
        std::string text;
    };

    std::vector<Pending> pending_;
    std::map<std::int64_t, int> fingers_;  // SDL finger id -> our finger id
    int width_ = 1280;                     // drawable pixels
    int height_ = 720;
    float unitsToPixelsX_ = 1.0f;  // drawable pixels per window unit
    float unitsToPixelsY_ = 1.0f;
};

// Our key for an SDL keycode (SDL_Keycode), KeyCode::None for keys we do not read.
KeyCode KeyCodeFromSdl(std::int32_t sdlKeycode);

}  // namespace engine
