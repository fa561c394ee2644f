#include "level/goal.h"

#include "bike/bike_controller.h"
#include "bike/camera_controller.h"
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
}

void Goal::SetGoalReached() {
    if (!_animator) _animator.Reset(GetComponentInChildren<engine::Animator>());
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger("goal");
    engine::VirtualCamera* cam = _cam.Get();
    if (cam == nullptr) return;
    cam->priority = kFinishCameraPriority;
    const LevelController* level = LevelController::Instance();
    if (BikeController* bike = level != nullptr ? level->PlayerBike() : nullptr) {
        cam->lookAt.Reset(&bike->transform());
    }
    if (CameraController* cameras = CameraController::Instance())
        cameras->SetVirtualCamera(*cam, VirtualCameraType::Goal);
}

REFLECT(Goal, FIELD(ForcePosition), FIELD(ResetPosition), FIELD(_cam), METHOD(SetGoalReached));
