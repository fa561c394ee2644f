#pragma once
// Static facade over the input state of the running engine (the InputSubsystem's), read by game code.
// With no state attached every query answers "nothing pressed".

#include <string>
#include <vector>

#include "engine/base/vector3.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace engine {

class InputState;

class Input {
public:
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);  // true only in the frame the key went down
    static bool GetKeyUp(KeyCode key);    // true only in the frame the key went up
    // GetKeyDown that answers true to one caller per press (see InputState::TakeKeyDown).
    static bool TakeKeyDown(KeyCode key);
    // The text typed this frame (UTF-8); empty without a text source.
    static std::string inputString();
    static bool anyKey();
    static bool anyKeyDown();

    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();     // pixels, origin bottom-left
    static Vector2 mouseScrollDelta();  // wheel steps this frame; y > 0 away from the user

    static int touchCount();
    static Touch GetTouch(int index);
    static std::vector<Touch> touches();

    // The left mouse button as a finger (see InputState::simulateTouchWithMouse).
    static bool simulateTouchWithMouse();
    static void SetSimulateTouchWithMouse(bool on);

    // The state the queries read; the InputSubsystem attaches its own. Null detaches.
    static void SetState(InputState* state);
    static InputState* state();
};

}  // namespace engine
