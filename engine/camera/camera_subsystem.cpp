/*
 * Keeps the lists of enabled camera components and steps them once per frame. Components register
 * themselves when enabled and keep a pointer back in registeredWith_, which they use to leave. The
 * order of the steps matters: a camera may follow a cart, and brains read the states the cameras
 * have just computed.
 */
#include "engine/camera/camera_subsystem.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/pointer_list.h"
#include "engine/base/vector3.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/dolly_cart.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/engine.h"

namespace engine {
CameraSubsystem* CameraSubsystem::Get() {
    Engine* engine = Engine::Current();
    return engine ? &engine->GetOrAddSubsystem<CameraSubsystem>() : nullptr;
}

// Components can outlive the subsystem; with the pointer cleared, their OnDisable skips Unregister
// instead of calling into a destroyed object.
CameraSubsystem::~CameraSubsystem() {
    for (auto* c : cameras_)
        c->registeredWith_ = nullptr;
    for (auto* b : brains_)
        b->registeredWith_ = nullptr;
    for (auto* c : carts_)
        c->registeredWith_ = nullptr;
}

void CameraSubsystem::Register(VirtualCamera* camera) {
    AddUnique(cameras_, camera);
    camera->registeredWith_ = this;
}
void CameraSubsystem::Unregister(VirtualCamera* camera) {
    RemoveAll(cameras_, camera);
    camera->registeredWith_ = nullptr;
}
void CameraSubsystem::Register(CameraBrain* brain) {
    AddUnique(brains_, brain);
    brain->registeredWith_ = this;
}
void CameraSubsystem::Unregister(CameraBrain* brain) {
    RemoveAll(brains_, brain);
    brain->registeredWith_ = nullptr;
}
void CameraSubsystem::Register(DollyCart* cart) {
    AddUnique(carts_, cart);
    cart->registeredWith_ = this;
}
void CameraSubsystem::Unregister(DollyCart* cart) {
    RemoveAll(carts_, cart);
    cart->registeredWith_ = nullptr;
}

void CameraSubsystem::UpdateCameras(float deltaTime) {
    // Cameras shared by several brains follow the first brain's clock and up.
    const CameraBrain* first = brains_.empty() ? nullptr : brains_.front();
    const float unscaled = Time::unscaledDeltaTime();
    // A second brain with another ignoreTimeScale still blends on its own clock, while the cameras
    // it shows damp on this one.
    const float dt = first && first->ignoreTimeScale ? unscaled : deltaTime;
    const Vector3 up = first ? first->WorldUp() : Vector3::up();

    // Copies: a step may enable or disable components (the brain's live event runs game code).
    for (DollyCart* cart : std::vector<DollyCart*>(carts_)) {
        // A pointer in the copy may belong to a cart removed by an earlier step, so it is looked
        // up in the current list before use.
        if (Contains(carts_, cart)) cart->UpdateCart(dt);
    }
    for (VirtualCamera* cam : std::vector<VirtualCamera*>(cameras_)) {
        if (Contains(cameras_, cam)) cam->UpdateCameraState(up, dt);
    }
    for (CameraBrain* brain : std::vector<CameraBrain*>(brains_)) {
        if (Contains(brains_, brain)) brain->UpdateBrain(brain->ignoreTimeScale ? unscaled : deltaTime);
    }
}

}  // namespace engine
