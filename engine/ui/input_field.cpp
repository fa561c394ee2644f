/*
 * Holds the text and focus state of an entry field. Setters and typed input are cleaned first, and
 * they, Backspace and Cancel all store through Apply, which ignores equal values and raises
 * onValueChanged if asked to. Every way out of an edit goes through EndEdit, whose focus check
 * keeps onEndEdit to one call per edit. LateUpdate then copies the state to the widgets.
 */
#include "engine/ui/input_field.h"

#include <vector>

#include "engine/base/unicode.h"
#include "engine/scene/reflection.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"

namespace engine {

REFLECT(InputField, BASE(Selectable), FIELD(textComponent), FIELD(placeholder), FIELD(characterLimit),
        FIELD(onValueChanged), FIELD(onEndEdit), FIELD(text));

namespace {

// Valid UTF-8 of at most limit code points (0 = any), control characters dropped.
std::string Clean(std::string_view value, int limit) {
    std::string out;
    int count = 0;
    for (uint32_t cp : DecodeUtf8(value)) {
        // Dropped characters do not count towards the limit: with a limit of 3, "a", a tab and
        // "bcd" give "abc".
        if (cp < 0x20 || cp == 0x7F) continue;
        if (limit > 0 && count >= limit) break;
        AppendUtf8(out, cp);
        ++count;
    }
    return out;
}

}  // namespace

void InputField::Apply(std::string value, bool notify) {
    // Typing into a full field ends here, without an event.
    if (value == text) return;
    text = std::move(value);
    if (notify) onValueChanged.Invoke(text);
}

void InputField::SetText(std::string_view value) {
    Apply(Clean(value, characterLimit), true);
}
void InputField::SetTextWithoutNotify(std::string_view value) {
    Apply(Clean(value, characterLimit), false);
}

void InputField::ActivateInputField() {
    // Activating again during an edit would overwrite textAtFocus_, and Cancel would then restore
    // half-edited text.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    textAtFocus_ = text;
    if (UISystem* ui = UISystem::current()) ui->SetFocusedInputField(this);
}

void InputField::EndEdit() {
    if (!focused_) return;
    // Cleared before onEndEdit runs, so a handler that disables or deactivates the field does not
    // end the edit twice.
    focused_ = false;
    if (UISystem* ui = UISystem::current()) ui->SetFocusedInputField(nullptr, this);
    onEndEdit.Invoke(text);
}

void InputField::DeactivateInputField() {
    EndEdit();
}

void InputField::AppendTyped(std::string_view utf8) {
    if (!focused_) return;
    // The joined string is cleaned, so existing text counts towards the limit.
    Apply(Clean(text + std::string(utf8), characterLimit), true);
}

void InputField::Backspace() {
    if (!focused_ || text.empty()) return;
    std::string t = text;
    size_t i = t.size() - 1;
    // Steps back over UTF-8 continuation bytes to the lead byte: for C3 A9 it moves from A9 to C3,
    // and both are erased.
    while (i > 0 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80)
        --i;
    t.erase(i);
    Apply(std::move(t), true);
}

void InputField::Submit() {
    EndEdit();
}

void InputField::Cancel() {
    if (!focused_) return;
    // Restored before the edit ends, so that onEndEdit receives the old text.
    Apply(textAtFocus_, true);
    EndEdit();
}

void InputField::OnPointerClick(PointerEventData&) {
    ActivateInputField();
}

void InputField::OnDisable() {
    EndEdit();
    Selectable::OnDisable();
}

void InputField::LateUpdate() {
    if (Text* t = textComponent.Get()) t->text = text;
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty() && !focused_);
}

}  // namespace engine
