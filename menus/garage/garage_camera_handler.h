#pragma once

#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Transform;
class VirtualCamera;
}  // namespace engine

enum class GarageUiState : int {
    SELECT_BIKE = 0,
    CUSTOMIZE_BIKE = 1,
    UPGRADE_IN_PROGRESS = 2,
    UPGRADE_PREVIEW = 3
};

// Keeps a virtual camera on a sphere around the garage stand: it turns by itself between two azimuth
// limits, one finger (or the mouse) drags it round and takes over from the menu's cameras while held, and
// a pinch (or the mouse wheel) moves it closer, never into the bike. Angles in degrees, lengths in world
// units.
class GarageCameraHandler : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr const char* kBikeLayer = "Car";

    engine::Ref<engine::Transform> BikePosition;
    engine::Ref<engine::Transform> CameraTransform;  // the virtual camera; placed relative to its parent
    engine::Ref<engine::Transform> CameraLookAtTransform;
    float RotatingSpeed = 50;
    float ZoomSpeed = 10;
    float WheelZoomStep = 0.15f;  // world units per wheel step
    float MinDistance = 0.5f;
    float AutoRotatingSpeed = 22;  // degrees per second; flips sign at each azimuth limit
    float thetaMin = -160, thetaMax = 0;
    float theta = -35;
    float fii = 2;  // elevation, 0..80
    float length = 0;
    float lengthFactor = 1;
    float offsetY = 0;
    float zoomDistance = 0;
    GarageUiState garageUiState = GarageUiState::CUSTOMIZE_BIKE;
    engine::Vector2 touchPrev;
    bool singleStarted = false;
    bool zoomStarted = false;
    bool touchStartedOutSideOfUI = false;

    engine::Vector3 BikePos() const;
    engine::Vector3 TargetPos() const;
    void InitSphericalCoordinates();
    void UpdateTouch();
    void RotateCamera(float deltaX, float deltaY);
    void Zoom(float delta);
    void SetCameraPos();
    float GetTargetLengthFactor() const { return 1; }
    float GetOffsetY() const { return 0; }

protected:
    void OnEnable() override;
    // A drag cut short by leaving the garage gives the camera back to the menu.
    void OnDisable() override;
    void Update() override { UpdateTouch(); }

private:
    void MeasureLength();
    void SetPriority(int priority);
    bool PointerHeldOutsideUI() const;
};
