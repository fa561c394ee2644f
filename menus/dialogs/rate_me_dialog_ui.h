#pragma once

#include "engine/scene/behaviour.h"

// The rate-the-app dialog as the main menu's pop-up chain asks it. The dialog is not built yet: it is
// never due, and asking switches it off.
class RateMeDialogUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Opens the dialog when it is due; false (and the dialog off) otherwise.
    bool TryToOpenRateMeDialog();
};
