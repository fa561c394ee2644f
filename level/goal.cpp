#include "level/goal.h"

#include "bike/bike_controller.h"
#include "bike/rider/driver_animations.h"
#include "engine/anim/animator.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"

namespace {
constexpr int kFinishCameraPriority = 20;
}

void Goal::Start() {
    _animator.Reset(GetComponentInChildren<engine::Animator>());
    if (LevelController* level = LevelController::Instance()) {
        finished_ = level->OnGameFinished.SubscribeScoped([this] {
            const LevelController* l = LevelController::Instance();
            if (l != nullptr && l->IsGoalReached()) SetGoalReached();
        });
    }
}

void Goal::OnDestroy() {
    finished_.Reset();
}

void Goal::SetGoalReached() {
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("goal");
    engine::VirtualCamera* cam = _cam.Get();
    if (cam == nullptr) return;
    cam->priority = kFinishCameraPriority;
    const LevelController* level = LevelController::Instance();
    if (BikeController* bike = level != nullptr ? level->PlayerBike() : nullptr) {
        // The rider's ragdoll root; a bike without a rider is looked at itself.
        const DriverAnimations* rider = bike->GetComponent<DriverAnimations>();
        engine::Transform* root = rider != nullptr ? rider->RagdollTransform() : nullptr;
        cam->lookAt.Reset(root != nullptr ? root : &bike->transform());
    }
}

REFLECT(Goal, FIELD(ForcePosition), FIELD(ResetPosition), FIELD(_cam), METHOD(SetGoalReached));
