#pragma once

#include "engine/scene/behaviour.h"

// The rider customisation screen as the main menu drives it. The item grid and the rider preview are
// not built yet: the rider is the default male rider, and the head tab and purchase refresh do nothing.
class CustomizePlayerUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // The head tab, with camera Head.
    void ToggleHelmet() {}
    void OnItemBought() {}
    bool IsMale() const { return true; }
};
