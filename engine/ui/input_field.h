#pragma once
// A one-line text entry. A click focuses it; typed text is appended (up to characterLimit code points, 0 =
// no limit), Backspace deletes the last character, Return ends the edit, Escape ends it and restores the
// text it had when focused. A pointer going down elsewhere also ends the edit. onValueChanged fires on
// every change of the text, onEndEdit once per edit with the final text.

#include <string>
#include <string_view>

#include "engine/scene/ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Graphic;
class Text;

class InputField : public Selectable, public IPointerClickHandler {
public:
    Ref<Text> textComponent;   // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    int characterLimit = 0;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    std::string text;  // authored start text; set through SetText to raise onValueChanged

    // Cuts to characterLimit; raises onValueChanged when the text changes.
    void SetText(std::string_view value);
    void SetTextWithoutNotify(std::string_view value);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();

    // Keyboard input while focused (the UI system feeds these each frame).
    void AppendTyped(std::string_view utf8);
    void Backspace();
    void Submit();  // Return
    void Cancel();  // Escape

    void OnPointerClick(PointerEventData& data) override;

protected:
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Apply(std::string value, bool notify);
    void EndEdit();

    std::string textAtFocus_;
    bool focused_ = false;
};

}  // namespace engine
