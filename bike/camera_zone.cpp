/*
 * Turns trigger contacts with the player bike into requests that the gameplay camera raise or
 * lower this zone's own camera. Start sets up that camera, two helper points and the subscriptions
 * through which bike and target events redirect what the camera follows. Entering and leaving
 * restart one shared timer, from which LateUpdate gets the factor that places the aim point. The
 * watchdog lowers the camera through the same call as a trigger exit, so both paths leave the same
 * state.
 */
#include "bike/camera_zone.h"

#include <algorithm>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "bike/camera_controller.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/collider.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Vector3;

namespace {

engine::Transform& MakeChild(engine::Transform& parent, const char* name) {
    engine::SceneObject& o = engine::CreateObject(name);
    o.transform().SetParent(&parent, false);
    return o.transform();
}

}  // namespace

// Searches up the parent chain, so a collider on a child object of the bike counts as the bike
// too.
bool CameraZone::IsPlayer(const engine::Collider& collider) {
    return collider.gameObject().GetComponentInParent<BikeController>(true) != nullptr;
}

void CameraZone::Start() {
    if (engine::VirtualCamera* cam = Cam.Get()) {
        cam->priority = 0;
        cam->gameObject().SetActive(false);
    }
    _ownCollider.Reset(GetComponent<engine::Collider>());
    BikeRunContext& run = BikeRunContext::Current();
    bikeSetSubscription_ = run.OnPlayerBikeSet([this] { OnPlayerBikeSet(); });
    parentedSubscription_ = run.OnPlayerBikeParentedStatusChanged(
        [this](bool parented) { OnPlayerBikeParentedStatusChanged(parented); });
    if (CameraController* camera = CameraController::Instance()) {
        newTargetSubscription_ = camera->OnNewTargetSet.SubscribeScoped(
            [this](engine::Transform* target) { OnNewTargetSet(target); });
    }
    // Both points must exist before OnPlayerBikeSet runs below, because it hands them to the
    // camera.
    _followTarget.Reset(&MakeChild(transform(), "FollowTarget"));
    _aimTarget.Reset(&MakeChild(transform(), "AimTarget"));
    // Covers a bike that was set before this zone subscribed.
    if (run.PlayerBike() != nullptr) OnPlayerBikeSet();
    if (engine::VirtualCamera* cam = Cam.Get()) {
        // Keeps the authored damping, since the parented handler overwrites it with zero and needs
        // these values to restore it.
        _origPositionDamping = {cam->body.xDamping, cam->body.yDamping, cam->body.zDamping};
        _origHorizontalDamping = cam->aim.horizontalDamping;
        _origVerticalDamping = cam->aim.verticalDamping;
        if (const CameraController* camera = CameraController::Instance())
            cam->lens.farClipPlane = camera->FarClippingPlane;
    }
    StartRoutine(Watchdog());
}

void CameraZone::OnPlayerBikeSet() {
    const BikeController* bike = BikeRunContext::Current().PlayerBike();
    engine::VirtualCamera* cam = Cam.Get();
    if (bike != nullptr && cam != nullptr) {
        if (ShouldFollowPlayer) cam->follow.Reset(_followTarget.Get());
        if (ShouldLookAtPlayer) cam->lookAt.Reset(_aimTarget.Get());
    }
    // Clearing the flag lets the next trigger entry get past the early return in EnableCamera and
    // raise the camera for the new bike.
    isEnabled = false;
    const engine::Collider* own = _ownCollider.Get();
    // With the flag cleared, the aim factor drops straight to the start of the easing. A bike
    // already inside the bounds keeps a running ease instead.
    if (bike == nullptr || own == nullptr || !own->GetBounds().Contains(bike->Position()))
        isChangingOffset = false;
}

// Replaces the zone's own points with the given target, under the same two switches. The camera
// keeps that target until OnPlayerBikeSet puts the helper points back.
void CameraZone::OnNewTargetSet(engine::Transform* target) {
    engine::VirtualCamera* cam = Cam.Get();
    if (cam == nullptr) return;
    if (ShouldFollowPlayer) cam->follow.Reset(target);
    if (ShouldLookAtPlayer) cam->lookAt.Reset(target);
}

// Zero damping makes the camera keep up with its target without lag while the bike is parented.
// Unparenting restores the values read in Start, not those in use just before.
void CameraZone::OnPlayerBikeParentedStatusChanged(bool isParented) {
    engine::VirtualCamera* cam = Cam.Get();
    if (cam == nullptr) return;
    cam->body.xDamping = isParented ? 0.0f : _origPositionDamping.x;
    cam->body.yDamping = isParented ? 0.0f : _origPositionDamping.y;
    cam->body.zDamping = isParented ? 0.0f : _origPositionDamping.z;
    cam->aim.horizontalDamping = isParented ? 0.0f : _origHorizontalDamping;
    cam->aim.verticalDamping = isParented ? 0.0f : _origVerticalDamping;
}

void CameraZone::OnTriggerEnter(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    EnableCamera();
    _playerHasEntered = true;
}

void CameraZone::OnTriggerExit(engine::Collider& other) {
    if (!IsPlayer(other)) return;
    DisableCamera();
    _playerHasEntered = false;
}

void CameraZone::EnableCamera() {
    // A repeated entry, such as by a second collider of the bike, must not restart the aim ease or
    // raise the camera again.
    if (isEnabled) return;
    timer = 0.0f;
    isChangingOffset = true;
    isEnabled = true;
    CameraController* camera = CameraController::Instance();
    engine::VirtualCamera* cam = Cam.Get();
    if (camera == nullptr || cam == nullptr) return;
    // A value of -1 tells the controller that the zone has no blend time or priority of its own.
    camera->SetVirtualCamera(*cam, VirtualCameraType::CameraZone,
                             UseCustomEnterBlendTime ? CustomEnterTime : -1.0f,
                             UseCustomPriority ? CustomPriority : -1);
}

void CameraZone::DisableCamera() {
    timer = 0.0f;
    isChangingOffset = true;
    isEnabled = false;
    CameraController* camera = CameraController::Instance();
    engine::VirtualCamera* cam = Cam.Get();
    if (camera == nullptr || cam == nullptr) return;
    camera->DisableVirtualCamera(*cam, UseCustomExitBlendTime ? CustomExitTime : -1.0f);
}

float CameraZone::SmoothLerpParameterFrom0To1ForChangingTheAimOffsetWhenEnteringTheZone() {
    const std::int64_t frame = engine::Time::frameCount();
    // Advancing adds the frame's delta time to the timer, so a second read in one frame would make
    // the ease run too fast. The starting value of -1 matches no real frame, so the first read
    // does advance.
    if (frame != factorFrame_) {
        factorFrame_ = frame;
        factor_ = AdvanceAimFactor();
    }
    return factor_;
}

float CameraZone::AdvanceAimFactor() {
    // The resting value, used when no ease is running: full offset while enabled, none otherwise.
    float p = isEnabled ? 1.0f : 0.0f;
    if (isChangingOffset) {
        timer += engine::Time::deltaTime();
        const float duration = isEnabled ? (UseCustomEnterBlendTime ? CustomEnterTime : kDefaultBlendTime)
                                         : (UseCustomExitBlendTime ? CustomExitTime : kDefaultBlendTime);
        if (timer > duration) {
            isChangingOffset = false;
        } else {
            // With a duration of 1.5 s and the timer at 0.6 s, p is 0.4 on the way in and 0.6 on
            // the way out. Easing is applied afterwards, so both directions share one curve.
            p = isEnabled ? timer / duration : 1.0f - timer / duration;
        }
    }
    return engine::Ease01(AimEasing, std::clamp(p, 0.0f, 1.0f));
}

void CameraZone::LateUpdate() {
    const BikeController* bike = BikeRunContext::Current().PlayerBike();
    if (bike == nullptr) return;
    const Vector3 p = bike->Position();
    // The points are moved here rather than in Update so that they use the bike's position after
    // the frame's updates.
    if (engine::Transform* follow = _followTarget.Get()) follow->SetPosition(p + Vector3::up() * _offsetY);
    if (engine::Transform* aim = _aimTarget.Get())
        aim->SetPosition(p +
                         AimOffset * SmoothLerpParameterFrom0To1ForChangingTheAimOffsetWhenEnteringTheZone());
}

engine::Routine CameraZone::Watchdog() {
    co_await WaitSeconds(1.0f);
    while (true) {
        // The bike and the collider are looked up anew on each pass, because either may change or
        // vanish during the wait.
        const BikeController* bike = BikeRunContext::Current().PlayerBike();
        const engine::Collider* own = _ownCollider.Get();
        if (_playerHasEntered && bike != nullptr && own != nullptr) {
            const engine::Bounds bounds = own->GetBounds();
            // Extents are half sizes, so they are doubled. Extents of (5, 3, 2) give a largest
            // side of 10 m, and the camera is lowered once the bike is more than 20 m from the
            // centre.
            const Vector3 size = bounds.extents * 2.0f;
            const float largest = std::max({size.x, size.y, size.z});
            if (Vector3::Distance(bounds.center, bike->Position()) > largest + kWatchdogMargin) {
                DisableCamera();
                // Without this reset each later pass would call DisableCamera again and restart
                // the ease out.
                _playerHasEntered = false;
            }
        }
        co_await WaitSeconds(1.0f);
    }
}

void ZBufferAdjuster::Awake() {
    if (engine::Renderer* r = rend.Get()) r->sortingOrder = sortingOrder;
}

REFLECT(CameraZone, FIELD(ShouldFollowPlayer), FIELD(ShouldLookAtPlayer), FIELD(Cam), FIELD(AimOffset),
        FIELD(AimEasing), FIELD(_offsetY), FIELD(UseCustomExitBlendTime), FIELD(CustomExitTime),
        FIELD(UseCustomEnterBlendTime), FIELD(CustomEnterTime), FIELD(UseCustomPriority),
        FIELD(CustomPriority), METHOD(EnableCamera), METHOD(DisableCamera));
REFLECT(ZBufferAdjuster, FIELD(sortingOrder), FIELD(rend));
