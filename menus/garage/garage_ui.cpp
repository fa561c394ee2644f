/*
 * Switches the garage scene object and the gameplay camera in opposite directions, skipping
 * SetActive when the object already has the wanted state.
 */
#include "menus/garage/garage_ui.h"

#include "bike/camera_controller.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"

void GarageUI::ToggleGarage(bool isEnabled) {
    if (engine::SceneObject* garage = Garage.Get(); garage != nullptr && garage->activeSelf() != isEnabled)
        garage->SetActive(isEnabled);
    if (CameraController* camera = CameraController::Instance()) camera->SetGameCameraEnabled(!isEnabled);
}

REFLECT(GarageUI, FIELD(Garage), METHOD(ToggleGarage));
