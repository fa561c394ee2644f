/*
 * Hands this object's transform to a camera brain as its up reference when enabled and empties
 * that reference when disabled. The brain is looked up anew each time, and without one nothing
 * happens.
 */
#include "level/sky/override_world_up.h"

#include "bike/camera_controller.h"
#include "engine/camera/camera_brain.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"

namespace {

// The gameplay camera's brain, else the first one in the scene.
engine::CameraBrain* Brain() {
    // Asked first, so the gameplay camera's brain wins when the scene holds several.
    if (CameraController* camera = CameraController::Instance()) {
        if (engine::CameraBrain* brain = camera->GetComponent<engine::CameraBrain>()) return brain;
    }
    return engine::FindObjectOfType<engine::CameraBrain>();
}

}  // namespace

void OverrideWorldUp::OnEnable() {
    if (engine::CameraBrain* brain = Brain()) brain->worldUpOverride.Reset(&transform());
}

void OverrideWorldUp::OnDisable() {
    if (engine::CameraBrain* brain = Brain()) brain->worldUpOverride.Reset();
}

REFLECT(OverrideWorldUp);
