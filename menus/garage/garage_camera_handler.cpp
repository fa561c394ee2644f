/*
 * Turns a drag, a pinch, the mouse wheel or elapsed time into a camera position around the bike
 * stand. UpdateTouch runs each frame and feeds RotateCamera and Zoom, which change theta, fii and
 * zoomDistance; both end in SetCameraPos, which places the camera from these values. The gesture
 * flags carry over from frame to frame and tell a press on a widget from one beside it. The orbit
 * radius comes from the camera's placement in the scene, so it is measured before the camera is
 * first moved.
 */
#include "menus/garage/garage_camera_handler.h"

#include <algorithm>
#include <cmath>

#include "engine/base/quaternion.h"
#include "engine/camera/virtual_camera.h"
#include "engine/input/input.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/ui/event_system.h"

namespace {

bool OverWidget(int fingerId) {
    const engine::EventSystem* events = engine::EventSystem::current();
    return events != nullptr && events->IsPointerOverGameObject(fingerId);
}

}  // namespace

engine::Vector3 GarageCameraHandler::BikePos() const {
    const engine::Transform* stand = BikePosition.Get();
    return stand != nullptr ? stand->Position() : engine::Vector3::zero();
}

engine::Vector3 GarageCameraHandler::TargetPos() const {
    const engine::Transform* target = CameraLookAtTransform.Get();
    return target != nullptr ? target->Position() : BikePos();
}

void GarageCameraHandler::OnEnable() {
    InitSphericalCoordinates();
}

void GarageCameraHandler::OnDisable() {
    singleStarted = zoomStarted = touchStartedOutSideOfUI = false;
    SetPriority(1);
}

// Measures only while length is still about zero. Measuring again after a zoom would take the
// shortened distance as the new radius and pull the camera in further each time.
void GarageCameraHandler::MeasureLength() {
    const engine::Transform* camera = CameraTransform.Get();
    if (camera == nullptr || std::abs(length) > 0.001f) return;
    length = engine::Vector3::Distance(camera->Position(), TargetPos());
}

// Sets the starting angles only; the position follows with the next RotateCamera, and zoomDistance
// keeps its earlier value.
void GarageCameraHandler::InitSphericalCoordinates() {
    engine::Transform* camera = CameraTransform.Get();
    if (camera == nullptr) return;
    camera->LookAt(TargetPos());
    MeasureLength();
    theta = -35;
    fii = 2;
    camera->LookAt(TargetPos());
}

void GarageCameraHandler::SetPriority(int priority) {
    engine::Transform* camera = CameraTransform.Get();
    engine::VirtualCamera* virtualCamera =
        camera != nullptr ? camera->gameObject().GetComponent<engine::VirtualCamera>() : nullptr;
    if (virtualCamera != nullptr) virtualCamera->priority = priority;
}

bool GarageCameraHandler::PointerHeldOutsideUI() const {
    return engine::Input::touchCount() == 1 && touchStartedOutSideOfUI;
}

void GarageCameraHandler::UpdateTouch() {
    const float dt = engine::Time::deltaTime();
    const float width = static_cast<float>(std::max(1, engine::Screen::width()));
    const int touches = engine::Input::touchCount();
    if (touches == 1) {
        const engine::Touch touch = engine::Input::GetTouch(0);
        // Where the press began decides: a drag that passes over a widget keeps turning the camera.
        if (touch.phase == engine::TouchPhase::Began && OverWidget(touch.fingerId)) {
            touchStartedOutSideOfUI = false;
            singleStarted = false;
        } else if (touch.phase == engine::TouchPhase::Began) {
            touchPrev = touch.position;
            singleStarted = true;
            touchStartedOutSideOfUI = true;
            // In this state the press does not raise the priority until its next frame, so a tap
            // that lasts one frame leaves the menu's camera in place.
            if (garageUiState == GarageUiState::CUSTOMIZE_BIKE) return;
        } else if (singleStarted && touchStartedOutSideOfUI) {
            const engine::Vector2 d = touchPrev - touch.position;
            // With a width of 1000, RotatingSpeed 50 and dt 0.02, a drag of 100 to the right gives
            // deltaX 0.1, so theta falls by 0.1 degrees.
            RotateCamera(-d.x * RotatingSpeed * dt / width, d.y * RotatingSpeed * dt / width);
            touchPrev = touch.position;
        }
        SetPriority(touchStartedOutSideOfUI ? 999 : 1);
    } else if (touches == 2) {
        // A finger left over from a pinch must not go on dragging from an old touchPrev, which
        // would make the camera jump.
        singleStarted = false;
        const engine::Touch a = engine::Input::GetTouch(0);
        const engine::Touch b = engine::Input::GetTouch(1);
        if (!zoomStarted) {
            // A pinch starts only when a finger comes down. After Zoom has been stopped by the
            // bike, moving the same two fingers does nothing until one is lifted and put down
            // again.
            if (a.phase != engine::TouchPhase::Began && b.phase != engine::TouchPhase::Began) return;
            zoomStarted = true;
        }
        const float now = engine::Vector2::Distance(a.position, b.position);
        const float before =
            engine::Vector2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        Zoom((now - before) * ZoomSpeed * dt / width);
    } else {
        if (touches == 0) {
            touchStartedOutSideOfUI = false;
            zoomStarted = false;
            SetPriority(1);
        }
        // The mouse wheel zooms as a pinch does, one step at a time.
        const float wheel = engine::Input::mouseScrollDelta().y;
        if (wheel != 0.0f && !OverWidget(-1)) Zoom(wheel * WheelZoomStep);
    }
    // Only a single finger that began off the widgets stops the automatic turn; it goes on during
    // a pinch.
    if (!PointerHeldOutsideUI()) RotateCamera(AutoRotatingSpeed * dt, 0);
}

// With AutoRotatingSpeed 22 and dt 0.02, a theta of -159.8 goes to -160.24, is set back to -160
// and the speed flips, so the next step gives -159.56. If a drag against a limit leaves the sign
// pointing outwards, the next automatic step passes the limit and flips it back.
void GarageCameraHandler::RotateCamera(float deltaX, float deltaY) {
    theta -= deltaX;
    if (theta < thetaMin) {
        theta = thetaMin;
        AutoRotatingSpeed = -AutoRotatingSpeed;
    } else if (theta > thetaMax) {
        theta = thetaMax;
        AutoRotatingSpeed = -AutoRotatingSpeed;
    }
    fii += deltaY;
    SetCameraPos();
}

void GarageCameraHandler::Zoom(float delta) {
    // Each blocked step backs off by 0.1 and tests again, so the recursion is bounded by the zoom itself.
    for (;;) {
        // A blocked zoom of 0.45 goes through 0.35, 0.25 and 0.15 to 0.05 as long as the bike is
        // still hit; at 0.1 or less the loop ends either way.
        zoomDistance = std::max(0.0f, zoomDistance + delta);
        const engine::Transform* camera = CameraTransform.Get();
        const float r = length * lengthFactor;
        engine::Vector3 u = camera != nullptr ? camera->Position() - BikePos() : engine::Vector3::zero();
        // A camera right at the stand has no direction to normalise, so the zero vector is used.
        u = u.Magnitude() < 0.00001f ? engine::Vector3::zero() : u.Normalized();
        const engine::Vector3 p = BikePos() + u * (r - zoomDistance);
        const bool blocked = !engine::Physics::OverlapSphere(p, zoomDistance + MinDistance,
                                                             engine::LayerMask::GetMask({kBikeLayer}))
                                  .empty();
        if (blocked && zoomDistance > 0.1f) {
            delta = -0.1f;
            zoomStarted = false;
            continue;
        }
        break;
    }
    SetCameraPos();
}

void GarageCameraHandler::SetCameraPos() {
    engine::Transform* camera = CameraTransform.Get();
    if (camera == nullptr) return;
    MeasureLength();
    // The upper limit stays clear of 90, where the camera would look straight down and LookAt
    // would have no clear up direction.
    fii = std::clamp(fii, 0.0f, 80.0f);
    constexpr float kDeg = 3.14159265358979f / 180.0f;
    const float phi = fii * kDeg;
    const float th = theta * kDeg;
    // A unit vector: with fii 0, theta 0 points along +z and theta -90 along -x, and a larger fii
    // lifts it towards +y.
    const engine::Vector3 v{std::cos(phi) * std::sin(th), std::sin(phi), std::cos(phi) * std::cos(th)};
    // The position is local to the camera's parent, so the orbit is centred on the bike only if
    // that parent sits at the stand.
    camera->SetLocalPosition(v * (length * lengthFactor - zoomDistance));
    camera->LookAt(BikePos() - engine::Vector3::up() * offsetY);
}

REFLECT(GarageCameraHandler, FIELD(BikePosition), FIELD(CameraTransform), FIELD(CameraLookAtTransform),
        FIELD(RotatingSpeed), FIELD(ZoomSpeed), FIELD(WheelZoomStep), FIELD(MinDistance),
        FIELD(AutoRotatingSpeed), FIELD(thetaMin), FIELD(thetaMax), FIELD(offsetY));
