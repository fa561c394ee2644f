/*
 * Moves a cart along its track and writes the resulting pose to its transform; registering with
 * the camera subsystem gives it a step per frame.
 */
#include "engine/camera/dolly_cart.h"

#include "engine/camera/camera_subsystem.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {

REFLECT(DollyCart, FIELD(path), FIELD(positionUnits), FIELD(position), FIELD(speed), METHOD(SetCartPosition));

void DollyCart::OnEnable() {
    if (CameraSubsystem* sub = CameraSubsystem::Get()) sub->Register(this);
}

void DollyCart::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(this);
}

void DollyCart::SetCartPosition(float value) {
    position = value;
    // A zero step leaves speed out but still clamps the value on an open track.
    UpdateCart(0.0f);
}

void DollyCart::UpdateCart(float dt) {
    DollyTrack* track = path.Get();
    if (!track) return;
    position += speed * dt;
    if (!track->looped) {  // stop at the ends
        const float end = track->FromPathUnits(track->MaxPos(), positionUnits);
        position = position < 0.0f ? 0.0f : (position > end ? end : position);
    }
    // On a looped track position runs on past the end, and this conversion wraps it.
    const float units = track->ToPathUnits(position, positionUnits);
    transform().SetPositionAndRotation(track->EvaluatePosition(units), track->EvaluateOrientation(units));
}

}  // namespace engine
