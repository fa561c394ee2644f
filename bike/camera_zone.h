#pragma once

#include <cstdint>

#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/tween/easing.h"

namespace engine {
class Collider;
class Renderer;
class VirtualCamera;
}  // namespace engine

// A trigger volume with a virtual camera of its own: the player bike entering raises the camera on the
// gameplay camera's stack as a camera zone (priority 20 unless its own), leaving lowers it. The camera can
// follow a point above the bike and look at a point ahead of it, whose offset eases in over the enter
// blend and out over the exit blend. A watchdog lowers it once a second when the bike has gone far from
// the zone without an exit.
class CameraZone : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static constexpr float kDefaultBlendTime = 1.5f;  // s of the aim-offset ease without custom times
    static constexpr float kWatchdogMargin = 10.0f;   // m beyond the zone's largest extent

    bool ShouldFollowPlayer = false;
    bool ShouldLookAtPlayer = false;
    engine::Ref<engine::VirtualCamera> Cam;
    engine::Vector3 AimOffset;  // world offset of the aim point when fully eased in
    engine::EaseType AimEasing = engine::EaseType::EaseInOutCubic;
    float _offsetY = 0.0f;  // m of the follow point above the bike
    bool UseCustomExitBlendTime = false;
    float CustomExitTime = 1.5f;
    bool UseCustomEnterBlendTime = false;
    float CustomEnterTime = 1.5f;
    bool UseCustomPriority = false;
    int CustomPriority = 20;

    void EnableCamera();
    void DisableCamera();
    void OnPlayerBikeSet();
    void OnNewTargetSet(engine::Transform* target);
    void OnPlayerBikeParentedStatusChanged(bool isParented);
    // The aim-offset factor 0..1; it advances once per frame however often it is read.
    float SmoothLerpParameterFrom0To1ForChangingTheAimOffsetWhenEnteringTheZone();

    bool IsCameraEnabled() const { return isEnabled; }
    bool HasPlayerEntered() const { return _playerHasEntered; }
    engine::Transform* FollowTarget() const { return _followTarget.Get(); }
    engine::Transform* AimTarget() const { return _aimTarget.Get(); }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Start() override;
    void LateUpdate() override;

private:
    static bool IsPlayer(const engine::Collider& collider);
    engine::Routine Watchdog();
    float AdvanceAimFactor();

    engine::Ref<engine::Transform> _followTarget;
    engine::Ref<engine::Transform> _aimTarget;
    engine::Vector3 _origPositionDamping;
    float _origHorizontalDamping = 0.0f;
    float _origVerticalDamping = 0.0f;
    engine::Ref<engine::Collider> _ownCollider;
    bool _playerHasEntered = false;
    bool isChangingOffset = false;
    bool isEnabled = false;
    float timer = 0.0f;
    std::int64_t factorFrame_ = -1;  // the frame the factor was last advanced in
    float factor_ = 0.0f;
    engine::ScopedSubscription bikeSetSubscription_;
    engine::ScopedSubscription parentedSubscription_;
    engine::ScopedSubscription newTargetSubscription_;
};

// Sets a renderer's sorting order once.
class ZBufferAdjuster : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    int sortingOrder = 1;
    engine::Ref<engine::Renderer> rend;

protected:
    void Awake() override;
};
