/*
 * Handles both ways the finish can be crossed. SetGoalReached plays the goal animation and hands
 * the finish camera over, aimed at the player. OnTriggerEnter passes a ghost's crossing on to the
 * ghost stored by StartToListenGhostFinish, and does nothing until one is stored.
 */
#include "level/goal.h"

#include "bike/bike_controller.h"
#include "bike/camera_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/rider/driver_animations.h"
#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"

namespace {
constexpr int kFinishCameraPriority = 20;
}

void Goal::Start() {
    _animator.Reset(GetComponentInChildren<engine::Animator>());
}

void Goal::SetGoalReached() {
    // Covers a call that comes before Start, or an animator that Start did not find.
    if (!_animator) _animator.Reset(GetComponentInChildren<engine::Animator>());
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("goal");
    engine::VirtualCamera* cam = _cam.Get();
    // The finish camera is optional: without one the animation still plays and the live camera
    // stays as it is.
    if (cam == nullptr) return;
    cam->priority = kFinishCameraPriority;
    const LevelController* level = LevelController::Instance();
    if (BikeController* bike = level != nullptr ? level->PlayerBike() : nullptr) {
        // The rider's ragdoll root; a bike without a rider is looked at itself.
        const DriverAnimations* rider = bike->GetComponent<DriverAnimations>();
        engine::Transform* root = rider != nullptr ? rider->RagdollTransform() : nullptr;
        cam->lookAt.Reset(root != nullptr ? root : &bike->transform());
    }
    // Comes last, so the camera already has its priority and target when it is handed over.
    // Without a player bike it keeps its earlier target.
    if (CameraController* cameras = CameraController::Instance())
        cameras->SetVirtualCamera(*cam, VirtualCameraType::Goal);
}

void Goal::StartToListenGhostFinish(GhostBikeController& ghost) {
    // The body is added once; a later call only replaces the ghost.
    if (!_rigidbody) {
        // A body that cannot move, so that the goal's trigger reports the ghost's colliders.
        engine::Rigidbody& body = gameObject().AddComponent<engine::Rigidbody>();
        body.SetUseGravity(false);
        body.SetIsKinematic(false);
        body.SetConstraints(engine::RigidbodyConstraints::FreezeAll);
        _rigidbody.Reset(&body);
    }
    _ghost.Reset(&ghost);
}

void Goal::OnTriggerEnter(engine::Collider& other) {
    GhostBikeController* ghost = _ghost.Get();
    // The layer test does not tell one ghost from another, and the reference is kept after a hit,
    // so each further ghost-layer collider that enters calls SetGoalReached again.
    if (ghost != nullptr && other.gameObject().layer() == GhostBikeController::kGhostLayer)
        ghost->SetGoalReached();
}

REFLECT(Goal, FIELD(ForcePosition), FIELD(ResetPosition), FIELD(_cam), METHOD(SetGoalReached));
