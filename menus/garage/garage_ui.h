#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

// The garage overlay of the menu: while it is on, the garage scene is shown and the gameplay camera is off,
// so the menu's own cameras show the garage.
class GarageUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::SceneObject> Garage;

    void ToggleGarage(bool isEnabled);

protected:
    void OnEnable() override { ToggleGarage(true); }
    void OnDisable() override { ToggleGarage(false); }
};
