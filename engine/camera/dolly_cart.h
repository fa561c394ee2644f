#pragma once
// Rides a DollyTrack: each frame, before the virtual cameras update, the cart moves by speed and puts its
// transform at its position on the track, facing along it.

#include "engine/camera/dolly_track.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class CameraSubsystem;

class DollyCart : public Behaviour {
public:
    Ref<DollyTrack> path;
    PathPositionUnits positionUnits = PathPositionUnits::PathUnits;
    float position = 0.0f;  // in positionUnits
    float speed = 0.0f;     // positionUnits per second

    // Places the cart now (also done every frame by the camera subsystem).
    void SetCartPosition(float value);
    void UpdateCart(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraSubsystem;
    CameraSubsystem* registeredWith_ = nullptr;
};

}  // namespace engine
