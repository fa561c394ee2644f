/*
 * Forwards the static input queries to one InputState reached through a file-wide pointer. Reads
 * go through a helper that falls back to an empty state, so they need no null check, while the
 * calls that write to the state test the pointer themselves. The pointer does not own the state,
 * so an attached state must be detached before it is destroyed.
 */
#include "engine/input/input.h"

#include "engine/input/input_state.h"

namespace engine {
namespace {

InputState* gState = nullptr;

const InputState& Read() {
    // Built on first use and not written afterwards. It has no held keys and no touches, but
    // simulateTouchWithMouse reads true, its default.
    static const InputState kEmpty;
    return gState ? *gState : kEmpty;
}

}  // namespace

bool Input::GetKey(KeyCode key) {
    return Read().GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    return Read().GetKeyDown(key);
}
// Taking a press writes to the state, so this cannot go through the const reference from Read.
bool Input::TakeKeyDown(KeyCode key) {
    return gState != nullptr && gState->TakeKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    return Read().GetKeyUp(key);
}
std::string Input::inputString() {
    return Read().inputString();
}
bool Input::anyKey() {
    return Read().anyKey();
}
bool Input::anyKeyDown() {
    return Read().anyKeyDown();
}
bool Input::GetMouseButton(int button) {
    return Read().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(int button) {
    return Read().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(int button) {
    return Read().GetMouseButtonUp(button);
}
Vector3 Input::mousePosition() {
    return Read().mousePosition();
}
Vector2 Input::mouseScrollDelta() {
    return Read().mouseScrollDelta();
}
int Input::touchCount() {
    return Read().touchCount();
}
Touch Input::GetTouch(int index) {
    return Read().GetTouch(index);
}
std::vector<Touch> Input::touches() {
    return Read().touches();
}
bool Input::simulateTouchWithMouse() {
    return Read().simulateTouchWithMouse;
}
void Input::SetSimulateTouchWithMouse(bool on) {
    if (gState) gState->simulateTouchWithMouse = on;
}
void Input::SetState(InputState* state) {
    gState = state;
}
InputState* Input::state() {
    return gState;
}

}  // namespace engine
