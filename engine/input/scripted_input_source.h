#pragma once
// Input read from a text file of frame-stamped events, for tests, demos and the game's --input option.
// The format is described at the top of scripted_input_source.cpp.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/vector2.h"
#include "engine/input/input_source.h"
#include "engine/input/key_code.h"

namespace engine {

struct ScriptedInputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        MouseDown,
        MouseUp,
        MouseMove,
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCanceled
    };
    int frame = 0;
    Kind kind = Kind::KeyDown;
    KeyCode key = KeyCode::None;
    int id = 0;  // mouse button or finger id
    Vector2 position;
};

struct InputScript {
    std::vector<ScriptedInputEvent> events;  // sorted by frame, file order within a frame
};

// Parses a whole script; on the first bad line returns nothing and sets error to "line N: reason".
std::optional<InputScript> ParseInputScript(std::string_view text, std::string* error = nullptr);

class ScriptedInputSource : public InputSource {
public:
    explicit ScriptedInputSource(InputScript script) : script_(std::move(script)) {}
    // Reads and parses a regular file; nothing on a read or parse error, error then naming the path once
    // ("<path> is a folder, not a file", "<path>: line 3: unknown key 'Q2'").
    static std::optional<ScriptedInputSource> FromFile(const std::string& path, std::string* error = nullptr);

    // Applies the events stamped with the current frame; frame 0 is the first Pump.
    void Pump(InputState& state) override;
    int frame() const { return frame_; }
    bool IsFinished() const { return next_ >= script_.events.size(); }

private:
    InputScript script_;
    size_t next_ = 0;
    int frame_ = 0;
};

}  // namespace engine
