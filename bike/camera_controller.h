#pragma once

#include <vector>

#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class CameraBrain;
class DollyCart;
class VirtualCamera;
}  // namespace engine
class BikeController;

// Kinds of raised camera; their priorities are in CameraController.
enum class VirtualCameraType : int { Start = 0, Car = 1, CameraZone = 2, Death = 3, Goal = 4 };

// The in-level camera: a bike camera that follows the player bike from the side with a field of view and
// distance that widen with speed, a start camera on a dolly cart, a stack of raised zone and goal cameras,
// and after a death a view that watches the rider within a cone of the view direction at death.
class CameraController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr int BaseCarCameraPriority = 15;
    static constexpr int CartCarCameraPriority = 16;
    static constexpr int InsideCameraZonePriority = 20;
    static constexpr int GoalCameraZonePriority = 45;
    static constexpr int RagdollCameraPriority = 30;

    static CameraController* Instance();
    // Priority of a camera kind ("??" in the log and 15 for an unknown one).
    static int PriorityOf(VirtualCameraType type);

    engine::Event<engine::Transform*> OnNewTargetSet;  // the death view's aim point

    // Authored.
    engine::Ref<engine::VirtualCamera> BikeCam;
    engine::Ref<engine::VirtualCamera> CartCamera;
    engine::Ref<engine::Transform> Track;
    float FarClippingPlane = 1000.0f;
    float NearClipPlane = 0.1f;
    float StartCameraDriveTime = 2.0f;  // s
    float MinFov = 40.0f;               // degrees at rest
    float MaxFov = 60.0f;               // degrees at full speed
    float SpeedToReachMaxFovKMH = 100.0f;
    float MinFollowOffsetX = 4.5f;  // m
    float MaxFollowOffsetX = 9.0f;
    float MinAimOffsetZ = 1.6f;  // m
    float MaxAimOffsetZ = 4.0f;
    float MaxOffsetChengeSpeedd = 1.0f;  // m/s for either offset
    float ShakeIntensityMax = 10.0f;
    float ShakeDuration = 0.1f;  // s
    float MaxDeadAngle = 50.0f;  // degrees, half-angle of the death-view cone
    float TESTI = 0.5f;          // blend of the replay target's rotation

    BikeController* BikeToFollow() const { return bikeToFollow_.Get(); }
    float CurrentFieldOfView() const { return lastLerp_; }
    float CurrentBlendTime() const { return currentBlendTime_; }
    engine::Transform* DeadTarget() const { return deadTarget_.Get(); }
    // The rider body part the death view follows, or null.
    engine::Transform* RagdollTarget() const { return ragdoll_.Get(); }
    const std::vector<engine::Ref<engine::VirtualCamera>>& RaisedCameras() const { return currentCameras_; }

    void SetGameCameraEnabled(bool enabled);
    void SetTarget(engine::Transform& target);
    // Starts the death view on a rider body part.
    void SetNewTarget(engine::Transform& bodyPart);
    // customEnterTime < 0: none; customPriority < 0: the type's priority.
    void SetVirtualCamera(engine::VirtualCamera& camera, VirtualCameraType type,
                          float customEnterTime = -1.0f, int customPriority = -1);
    // customExitTime < 0: none.
    void DisableVirtualCamera(engine::VirtualCamera& camera, float customExitTime = -1.0f);
    void SetCameraProperties(engine::VirtualCamera* camera) const;
    void OnCameraActivated(engine::VirtualCamera* incoming, engine::VirtualCamera* outgoing);
    void SetStartCameraDrive();
    void StopStartCamera();
    void ShakeCamera(float intensity, float time);
    void ShakeCamera01(float intensity01, float time) { ShakeCamera(ShakeIntensityMax * intensity01, time); }
    void SetBlendTime(float time);
    void ClearTarget();
    void SetReplayCar(engine::Transform& target);
    void EndlessReset();
    void OnPlayerBikeSet();
    void OnCheckPoint();
    void OnGameEnded();

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateTarget();
    void UpdateFieldOfView();
    void UpdateDeathView();
    void SetTemporaryTime(float time);
    void SetBrainBlend(float time);
    engine::Routine ResetRoutine();
    engine::Routine SnapRoutine(bool restoreBlend);
    engine::Routine TemporaryTimeRoutine(float time);
    engine::Routine DeactivateAfter(engine::Ref<engine::VirtualCamera> camera, float delay);
    engine::Routine EndShake(engine::Ref<engine::VirtualCamera> camera, float time);

    engine::Ref<BikeController> bikeToFollow_;
    engine::Ref<engine::CameraBrain> brain_;
    engine::Ref<engine::DollyCart> cart_;
    engine::Ref<engine::Transform> target_;
    engine::Ref<engine::Transform> replayCar_;
    engine::Ref<engine::Transform> deadTarget_;
    engine::Ref<engine::Transform> ragdoll_;
    bool isStartCameraOn_ = false;
    float originalBlendTime_ = 1.5f;
    float currentBlendTime_ = 1.5f;
    float cartTimer_ = 0.0f;
    float xDamping_ = 0.0f, yDamping_ = 0.0f, zDamping_ = 0.0f;
    float horizontalDamping_ = 0.0f, verticalDamping_ = 0.0f;
    bool updateDead_ = false;
    engine::Vector3 deadPosition_;
    engine::Vector3 deadForward_;
    float lastLerp_ = 40.0f;
    std::vector<engine::Ref<engine::VirtualCamera>> currentCameras_;
    engine::RoutineHandle temporaryTimeRoutine_{};
    bool isResetting_ = false;
    engine::ScopedSubscription bikeSet_;
    engine::ScopedSubscription gameFinished_;
    engine::ScopedSubscription cameraActivated_;
};
