/*
 * Runs the gameplay view by raising and lowering priorities on virtual cameras and by changing the
 * blend time of the CameraBrain on the same object. Awake takes the brain and its original blend
 * time, Start creates the proxy target and hooks up the run's events, and a new player bike resets
 * the view. Update then moves the target, the lens, the start drive and the death aim. Raised
 * cameras are kept in currentCameras_. Routines restore blend times and switch lowered cameras off
 * later, so a StopAllRoutines has to come before the routines that should survive it.
 */
#include "bike/camera_controller.h"

#include <algorithm>
#include <cmath>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "engine/base/log.h"
#include "engine/base/mathf.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/dolly_cart.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"

using engine::Quaternion;
using engine::Vector3;
using engine::VirtualCamera;

namespace {

// Two cubic halves that meet at 0.5: t = 0.25 gives 4 * 0.015625 = 0.0625, and t = 0.75 gives 1 -
// 0.125 / 2 = 0.9375. Input outside 0..1 is clamped, so a timer that runs on holds the end value.
float EaseInOutCubic(float t) {
    t = engine::Mathf::Clamp01(t);
    return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
}

void SetCameraActive(VirtualCamera* camera, bool active) {
    if (camera != nullptr) camera->gameObject().SetActive(active);
}

}  // namespace

CameraController* CameraController::Instance() {
    return engine::Singleton<CameraController>::Get();
}

// Default priority for a camera raised without a custom one. Death and goal cameras share one
// level; a value outside the enum is logged and gets the base priority.
int CameraController::PriorityOf(VirtualCameraType type) {
    switch (type) {
        case VirtualCameraType::Start:
            return CartCarCameraPriority;
        case VirtualCameraType::Car:
            return BaseCarCameraPriority;
        case VirtualCameraType::CameraZone:
            return InsideCameraZonePriority;
        case VirtualCameraType::Death:
        case VirtualCameraType::Goal:
            return GoalCameraZonePriority;
    }
    engine::Log::Error("??");
    return BaseCarCameraPriority;
}

void CameraController::Awake() {
    engine::Singleton<CameraController>::Set(this);
    brain_.Reset(GetComponent<engine::CameraBrain>());
    if (engine::CameraBrain* brain = brain_.Get()) {
        // originalBlendTime_ is the value that the routines go back to, while currentBlendTime_
        // follows each SetBrainBlend and times the switching off of lowered cameras.
        originalBlendTime_ = currentBlendTime_ = brain->defaultBlendTime;
        cameraActivated_ = brain->cameraActivatedEvent.SubscribeScoped(
            [this](VirtualCamera* incoming, VirtualCamera* outgoing) {
                OnCameraActivated(incoming, outgoing);
            });
    }
}

void CameraController::OnDestroy() {
    engine::Singleton<CameraController>::Release(this);
}

void CameraController::Start() {
    // The proxy target has to exist before OnPlayerBikeSet can run below, since that places it on
    // the bike.
    engine::SceneObject& target = engine::CreateObject("CameraTarget", gameObject().scene());
    target_.Reset(&target.transform());
    cart_.Reset(GetComponentInChildren<engine::DollyCart>(true));
    if (BikeRunContext& run = BikeRunContext::Current(); run.HasRun()) {
        // The bike may have been set before this subscription, in which case its event is already
        // past and the handler is called by hand.
        if (run.PlayerBike() != nullptr) OnPlayerBikeSet();
        bikeSet_ = run.OnPlayerBikeSet([this] { OnPlayerBikeSet(); });
        gameFinished_ = run.OnGameFinished([this] { OnGameEnded(); });
    }
    SetCameraProperties(BikeCam.Get());
    if (VirtualCamera* cam = BikeCam.Get()) cam->transform().SetParent(nullptr, true);
}

// BikeCam leaves its parent in Start and the cart camera does so in SetStartCameraDrive, so
// switching this object on or off would not reach them through the hierarchy. They are switched
// here and in OnDisable instead.
void CameraController::OnEnable() {
    SetCameraActive(BikeCam.Get(), true);
    SetCameraActive(CartCamera.Get(), true);
}

void CameraController::OnDisable() {
    SetCameraActive(BikeCam.Get(), false);
    SetCameraActive(CartCamera.Get(), false);
}

void CameraController::SetGameCameraEnabled(bool enabled) {
    gameObject().SetActive(enabled);
}

// Keeps currentBlendTime_ and the brain in step. SnapRoutine writes the brain directly, so its
// zero never becomes the delay for switching a camera off.
void CameraController::SetBrainBlend(float time) {
    currentBlendTime_ = time;
    if (engine::CameraBrain* brain = brain_.Get()) brain->defaultBlendTime = time;
}

// Hands the view to a new bike, also after a crash: undoes what SetNewTarget did to the priority
// and the aim, then cuts instead of blending. With a null bike the camera is not moved or
// re-aimed, but the rest of the reset still runs.
void CameraController::OnPlayerBikeSet() {
    BikeController* bike = BikeRunContext::Current().PlayerBike();
    VirtualCamera* cam = BikeCam.Get();
    if (cam != nullptr) cam->priority = BaseCarCameraPriority;
    bikeToFollow_.Reset(bike);
    if (bike != nullptr) {
        const Vector3 p = bike->Position();
        if (engine::Transform* target = target_.Get()) target->SetPosition(p);
        if (cam != nullptr) {
            // Puts the camera at its follow offset from the bike at once, so it need not travel
            // there from the old bike.
            cam->transform().SetPosition(bike->transform().TransformPoint(cam->body.followOffset));
            cam->transform().LookAt(p);
            engine::Transform* frame = bike->BikeLevel ? &bike->BikeLevel->transform() : &bike->transform();
            cam->follow.Reset(frame);
            cam->lookAt.Reset(frame);
        }
    }
    // Must come before SnapRoutine is started, because it stops every routine on this object.
    OnCheckPoint();
    // The loader keeps the game camera off while a level loads; a routine cannot run on it then.
    if (gameObject().activeInHierarchy()) StartRoutine(SnapRoutine(false));
    if (cam != nullptr) cam->priority = BaseCarCameraPriority;
    if (VirtualCamera* start = CartCamera.Get()) start->priority = 0;
    updateDead_ = false;
    if (engine::Transform* dead = deadTarget_.Get()) engine::Destroy(dead->gameObject());
    deadTarget_.Reset();
}

// Drops all raised cameras at once, without waiting for a blend, and restarts the blend reset. The
// handle is cleared along with StopAllRoutines, so that SetTemporaryTime does not later try to
// stop a routine that has ended.
void CameraController::OnCheckPoint() {
    StopAllRoutines();
    temporaryTimeRoutine_ = {};
    for (const auto& c : currentCameras_) {
        if (VirtualCamera* camera = c.Get()) {
            camera->priority = 0;
            SetCameraActive(camera, false);
        }
    }
    currentCameras_.clear();
    UpdateTarget();
    if (gameObject().activeInHierarchy()) StartRoutine(ResetRoutine());
}

engine::Routine CameraController::ResetRoutine() {
    // Two frames without blending cut the view to the new bike.
    isResetting_ = true;
    // While isResetting_ is set, cameras can still be raised or lowered, but their custom blend
    // times are ignored, so nothing overwrites this zero.
    SetBrainBlend(0.0f);
    co_await NextFrame();
    co_await NextFrame();
    SetBrainBlend(originalBlendTime_);
    isResetting_ = false;
}

// Removes all damping for one frame plus 0.1 s, so the camera reaches its place without lag. Pass
// false when ResetRoutine runs alongside and restores the blend time itself; pass true when
// nothing else will.
engine::Routine CameraController::SnapRoutine(bool restoreBlend) {
    VirtualCamera* cam = BikeCam.Get();
    if (cam != nullptr) {
        // A stored yDamping_ near zero means that nothing has been captured yet. Once a real value
        // is stored, a snap that interrupts another does not take the zeros set below for the
        // authored damping.
        if (std::fabs(yDamping_) < 0.001f) {
            xDamping_ = cam->body.xDamping;
            yDamping_ = cam->body.yDamping;
            zDamping_ = cam->body.zDamping;
            horizontalDamping_ = cam->aim.horizontalDamping;
            verticalDamping_ = cam->aim.verticalDamping;
        }
        cam->body.xDamping = cam->body.yDamping = cam->body.zDamping = 0.0f;
        cam->aim.horizontalDamping = cam->aim.verticalDamping = 0.0f;
    }
    if (engine::CameraBrain* brain = brain_.Get()) brain->defaultBlendTime = 0.0f;
    co_await NextFrame();
    co_await WaitSeconds(0.1f);
    // Fetched again, since the camera may have been destroyed during the wait.
    if ((cam = BikeCam.Get()) != nullptr) {
        cam->body.xDamping = xDamping_;
        cam->body.yDamping = yDamping_;
        cam->body.zDamping = zDamping_;
        cam->aim.horizontalDamping = horizontalDamping_;
        cam->aim.verticalDamping = verticalDamping_;
    }
    if (restoreBlend) {
        if (engine::CameraBrain* brain = brain_.Get()) brain->defaultBlendTime = originalBlendTime_;
    }
}

void CameraController::Update() {
    UpdateTarget();
    UpdateFieldOfView();
    if (isStartCameraOn_) {
        cartTimer_ += engine::Time::deltaTime();
        if (engine::DollyCart* cart = cart_.Get()) {
            // The cart goes from position 0 to 2: halfway through StartCameraDriveTime the easing
            // gives 0.5, so the cart is at 1. After the full time it stays at 2 until the run
            // starts.
            cart->SetCartPosition(2.0f * EaseInOutCubic(cartTimer_ / StartCameraDriveTime));
        }
        if (BikeRunContext::Current().IsRunning()) StopStartCamera();
    }
    UpdateDeathView();
}

// A replay car takes precedence over the followed bike. For the replay, TESTI is the weight
// between the car's own rotation at 0 and a pure yaw at 1; for the bike only the position is
// copied.
void CameraController::UpdateTarget() {
    engine::Transform* target = target_.Get();
    if (target == nullptr) return;
    if (const engine::Transform* replay = replayCar_.Get()) {
        target->SetPosition(replay->Position());
        Vector3 f = target->Forward();
        f.y = 0.0f;
        float yaw = Vector3::Angle(f, Vector3::forward());
        if (Vector3::Cross(f, Vector3::forward()).y < 0.0f) yaw = -yaw;
        target->SetRotation(Quaternion::Slerp(replay->Rotation(), Quaternion::Euler(0.0f, yaw, 0.0f), TESTI));
    } else if (const BikeController* bike = bikeToFollow_.Get()) {
        target->SetPosition(bike->Position());
    }
}

void CameraController::UpdateFieldOfView() {
    const BikeController* bike = bikeToFollow_.Get();
    VirtualCamera* cam = BikeCam.Get();
    if (bike == nullptr || !bike->IsAlive() || cam == nullptr) return;
    // The factor 3.6 turns m/s into km/h. If SpeedToReachMaxFovKMH were 72, a bike at 10 m/s would
    // give 36 / 72 = 0.5, halfway between each Min and Max below; higher speeds stay at 1.
    const float v = engine::Mathf::Clamp01(bike->Velocity().Magnitude() * 3.6f / SpeedToReachMaxFovKMH);
    float f = MinFov + v * (MaxFov - MinFov);
    // At most half a degree a frame.
    if (std::fabs(f - lastLerp_) > 0.5f) f = lastLerp_ + (f > lastLerp_ ? 0.5f : -0.5f);
    lastLerp_ = f;
    // Unlike the field of view, the offsets are limited per second through deltaTime. Only the
    // follow offset's x and the aim offset's z change; the other components are passed back as
    // their own targets and keep their values.
    const float step = MaxOffsetChengeSpeedd * engine::Time::deltaTime();
    Vector3& follow = cam->body.followOffset;
    follow = Vector3::MoveTowards(
        follow, {MinFollowOffsetX + v * (MaxFollowOffsetX - MinFollowOffsetX), follow.y, follow.z}, step);
    Vector3& aim = cam->aim.trackedObjectOffset;
    aim =
        Vector3::MoveTowards(aim, {aim.x, aim.y, MinAimOffsetZ + v * (MaxAimOffsetZ - MinAimOffsetZ)}, step);
    cam->lens.fieldOfView = f;
}

void CameraController::UpdateDeathView() {
    const engine::Transform* part = ragdoll_.Get();
    engine::Transform* dead = deadTarget_.Get();
    if (!updateDead_ || part == nullptr || dead == nullptr) return;
    const Vector3 d = part->Position() - deadPosition_;
    // With MaxDeadAngle at 30, a part 5 m away and 50 degrees off the view direction puts the aim
    // point 5 m away at 30 degrees. Angle works in degrees but RotateTowards takes radians, hence
    // the conversion.
    if (Vector3::Angle(deadForward_, d) > MaxDeadAngle) {
        // Keep the aim point on the cone about the view direction at death, at the part's distance.
        const Vector3 dir = Vector3::RotateTowards(deadForward_.Normalized(), d.Normalized(),
                                                   MaxDeadAngle * engine::Mathf::Deg2Rad, 0.0f);
        dead->SetPosition(deadPosition_ + dir.Normalized() * d.Magnitude());
    } else {
        dead->SetPosition(part->Position());
    }
}

void CameraController::SetTarget(engine::Transform& target) {
    if (VirtualCamera* cam = BikeCam.Get()) {
        cam->lookAt.Reset(&target);
        cam->follow.Reset(&target);
    }
}

// Switches the bike camera to the death view. Clearing follow leaves it standing where it was, and
// it only turns towards a new DeadTarget object that UpdateDeathView moves. The camera's position
// and direction are stored now because they define the cone that limits this aim.
void CameraController::SetNewTarget(engine::Transform& bodyPart) {
    VirtualCamera* cam = BikeCam.Get();
    if (cam == nullptr) return;
    cam->priority = RagdollCameraPriority;
    ragdoll_.Reset(&bodyPart);
    updateDead_ = true;
    deadPosition_ = cam->transform().Position();
    deadForward_ = cam->transform().Forward();
    engine::SceneObject& dead = engine::CreateObject("DeadTarget", gameObject().scene());
    dead.transform().SetPosition(bodyPart.Position());
    deadTarget_.Reset(&dead.transform());
    cam->follow.Reset();
    cam->lookAt.Reset(&dead.transform());
    OnNewTargetSet.Invoke(&dead.transform());
}

// Only follow is cleared, so the camera stops travelling but keeps its look-at target.
void CameraController::OnGameEnded() {
    if (VirtualCamera* cam = BikeCam.Get()) cam->follow.Reset();
}

// Raises a camera; one that is already raised is left as it is, even if the new call has another
// priority. A negative customPriority means the type's default and a negative customEnterTime
// leaves the blend time alone.
void CameraController::SetVirtualCamera(VirtualCamera& camera, VirtualCameraType type, float customEnterTime,
                                        int customPriority) {
    for (const auto& c : currentCameras_) {
        if (c.Get() == &camera) return;
    }
    const int p = customPriority >= 0 ? customPriority : PriorityOf(type);
    int top = BaseCarCameraPriority;
    for (const auto& c : currentCameras_) {
        if (const VirtualCamera* raised = c.Get()) top = std::max(top, raised->priority);
    }
    // The blend time changes only if this camera will outrank all those raised. With one raised at
    // 20 above the base, a new camera at 15 would not take the view, so its enter time is not
    // applied.
    if (!isResetting_ && customEnterTime >= 0.0f && p > top) SetTemporaryTime(customEnterTime);
    SetCameraActive(&camera, true);
    camera.priority = p;
    currentCameras_.emplace_back(&camera);
}

void CameraController::DisableVirtualCamera(VirtualCamera& camera, float customExitTime) {
    camera.priority = 0;
    const auto it = std::find_if(currentCameras_.begin(), currentCameras_.end(),
                                 [&](const engine::Ref<VirtualCamera>& c) { return c.Get() == &camera; });
    // A camera that is not in the list was not raised through here or is already lowered, so it
    // goes off without a blend.
    if (it == currentCameras_.end()) {
        SetCameraActive(&camera, false);
        return;
    }
    currentCameras_.erase(it);
    if (!isResetting_ && customExitTime >= 0.0f) SetTemporaryTime(customExitTime);
    // The object stays on for the current blend time, so the outgoing view still exists while the
    // brain blends away from it.
    StartRoutine(DeactivateAfter(engine::Ref<VirtualCamera>(&camera), currentBlendTime_));
}

engine::Routine CameraController::DeactivateAfter(engine::Ref<VirtualCamera> camera, float delay) {
    co_await WaitSeconds(delay);
    VirtualCamera* cam = camera.Get();
    if (cam == nullptr) co_return;
    // Raised again meanwhile: leave it on.
    for (const auto& c : currentCameras_) {
        if (c.Get() == cam) co_return;
    }
    SetCameraActive(cam, false);
}

void CameraController::SetTemporaryTime(float time) {
    if (isResetting_) {
        engine::Log::Error("don't do this!");
        return;
    }
    // Just one temporary time may be pending. If a 2 s one started at 0 s and a 3 s one at 1 s,
    // the first would otherwise restore the original time at 2 s, not at 4 s.
    if (temporaryTimeRoutine_.id != 0) StopRoutine(temporaryTimeRoutine_);
    temporaryTimeRoutine_ = StartRoutine(TemporaryTimeRoutine(time));
}

engine::Routine CameraController::TemporaryTimeRoutine(float time) {
    SetBrainBlend(time);
    co_await WaitSeconds(time);
    SetBrainBlend(originalBlendTime_);
}

void CameraController::SetCameraProperties(VirtualCamera* camera) const {
    if (camera == nullptr) return;
    camera->lens.nearClipPlane = NearClipPlane;
    camera->lens.farClipPlane = FarClippingPlane;
}

void CameraController::OnCameraActivated(VirtualCamera* incoming, VirtualCamera* outgoing) {
    if (incoming != nullptr && incoming == outgoing) {
        incoming->gameObject().SetActive(false);
        incoming->gameObject().SetActive(true);
    }
    // Both sides of the switch get the same clip planes, whatever they were authored with.
    SetCameraProperties(incoming);
    SetCameraProperties(outgoing);
}

// Starts the intro drive, which Update advances and ends once the run is running. It needs a
// followed bike and a cart camera and does nothing without them. The track is laid at the bike's
// pose and detached, as are the camera and the cart, so a moving parent does not carry them along.
void CameraController::SetStartCameraDrive() {
    const BikeController* bike = bikeToFollow_.Get();
    VirtualCamera* start = CartCamera.Get();
    if (bike == nullptr || start == nullptr) return;
    if (engine::Transform* track = Track.Get()) {
        track->SetParent(nullptr, true);
        track->SetPositionAndRotation(bike->Position(), bike->transform().Rotation());
    }
    start->transform().SetParent(nullptr, true);
    start->lookAt.Reset(&bike->transform());
    SetCameraActive(start, true);
    start->priority = CartCarCameraPriority;
    if (engine::DollyCart* cart = cart_.Get()) {
        cart->SetCartPosition(0.0f);
        cart->transform().SetParent(nullptr, true);
    }
    cartTimer_ = 0.0f;
    isStartCameraOn_ = true;
}

void CameraController::StopStartCamera() {
    if (VirtualCamera* start = CartCamera.Get()) {
        start->priority = 0;
        // Priority 0 gives up the view at once, but the object is switched off only after the
        // blend.
        StartRoutine(DeactivateAfter(engine::Ref<VirtualCamera>(start), currentBlendTime_));
    }
    isStartCameraOn_ = false;
}

engine::Routine CameraController::EndShake(engine::Ref<VirtualCamera> camera, float time) {
    co_await WaitSeconds(time);
    if (VirtualCamera* cam = camera.Get()) {
        if (engine::NoiseStage* noise = cam->Noise()) noise->amplitudeGain = 0.0f;
    }
}

// Shakes whichever camera is active now, and EndShake later quiets that same camera even if
// another has taken over. A negative time means ShakeDuration; a camera without a noise stage is
// left alone.
void CameraController::ShakeCamera(float intensity, float time) {
    const engine::CameraBrain* brain = brain_.Get();
    VirtualCamera* active = brain != nullptr ? brain->ActiveVirtualCamera() : nullptr;
    engine::NoiseStage* noise = active != nullptr ? active->Noise() : nullptr;
    if (noise == nullptr) return;
    noise->amplitudeGain = intensity;
    StartRoutine(EndShake(engine::Ref<VirtualCamera>(active), time < 0.0f ? ShakeDuration : time));
}

void CameraController::SetBlendTime(float time) {
    // originalBlendTime_ stays unchanged, so this value lasts only until a reset or a temporary
    // time ends and restores the original.
    SetBrainBlend(time);
}

void CameraController::ClearTarget() {
    VirtualCamera* cam = BikeCam.Get();
    if (cam == nullptr) return;
    cam->follow = target_;
    if (const BikeController* bike = bikeToFollow_.Get()) cam->lookAt.Reset(&bike->transform());
}

void CameraController::SetReplayCar(engine::Transform& target) {
    replayCar_.Reset(&target);
    if (VirtualCamera* cam = BikeCam.Get()) {
        cam->follow = target_;
        cam->lookAt.Reset(&target);
        cam->priority = BaseCarCameraPriority;
    }
    // The routines are stopped before the two calls below, which start new ones: the snap, and the
    // delayed switching off of the start camera. The snap gets true because no ResetRoutine runs
    // here to restore the blend time.
    StopAllRoutines();
    temporaryTimeRoutine_ = {};
    StartRoutine(SnapRoutine(true));
    StopStartCamera();
}

void CameraController::EndlessReset() {
    StopAllRoutines();
    temporaryTimeRoutine_ = {};
    // Moves the target now, without waiting for the next Update.
    UpdateTarget();
}

REFLECT(CameraController, FIELD(BikeCam), FIELD(CartCamera), FIELD(Track), FIELD(FarClippingPlane),
        FIELD(NearClipPlane), FIELD(StartCameraDriveTime), FIELD(MinFov), FIELD(MaxFov),
        FIELD(SpeedToReachMaxFovKMH), FIELD(MinFollowOffsetX), FIELD(MaxFollowOffsetX), FIELD(MinAimOffsetZ),
        FIELD(MaxAimOffsetZ), FIELD(MaxOffsetChengeSpeedd), FIELD(ShakeIntensityMax), FIELD(ShakeDuration),
        FIELD(MaxDeadAngle), FIELD(TESTI), METHOD(SetStartCameraDrive), METHOD(StopStartCamera),
        METHOD(SetBlendTime), METHOD(ClearTarget), METHOD(EndlessReset));
