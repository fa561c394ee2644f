#pragma once
// A clickable widget. onClick fires when a pointer goes down and comes up over the button. For controls
// that act while held, onPress fires when the first pointer goes down on the button and onRelease when the
// last pointer that went down on it comes up (wherever it is), so several fingers on one button give one
// press and one release. A button that is disabled or deactivated while held is released.

#include <set>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
public:
    UiEvent<> onClick;
    UiEvent<> onPress;
    UiEvent<> onRelease;

    bool isHeld() const { return !heldBy_.empty(); }
    int heldPointerCount() const { return static_cast<int>(heldBy_.size()); }

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerClick(PointerEventData& data) override;
    // Same as a click from code.
    void Press();

protected:
    void OnDisable() override;

private:
    std::set<int> heldBy_;
};

}  // namespace engine
