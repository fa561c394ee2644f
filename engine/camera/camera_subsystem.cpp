#include "engine/camera/camera_subsystem.h"

#include <algorithm>
#include <memory>

#include "engine/base/log.h"
#include "engine/base/vector3.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/dolly_cart.h"
#include "engine/camera/virtual_camera.h"
#include "engine/scene/engine.h"

namespace engine {
namespace {

template <class T>
void Add(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}
template <class T>
void Remove(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
template <class T>
bool Contains(const std::vector<T*>& list, T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

}  // namespace

CameraSubsystem* CameraSubsystem::Get() {
    Engine* engine = Engine::Current();
    return engine ? &engine->GetOrAddSubsystem<CameraSubsystem>() : nullptr;
}

CameraSubsystem::~CameraSubsystem() {
    for (auto* c : cameras_)
        c->registeredWith_ = nullptr;
    for (auto* b : brains_)
        b->registeredWith_ = nullptr;
    for (auto* c : carts_)
        c->registeredWith_ = nullptr;
}

void CameraSubsystem::Register(VirtualCamera* camera) {
    Add(cameras_, camera);
    camera->registeredWith_ = this;
}
void CameraSubsystem::Unregister(VirtualCamera* camera) {
    Remove(cameras_, camera);
    camera->registeredWith_ = nullptr;
}
void CameraSubsystem::Register(CameraBrain* brain) {
    Add(brains_, brain);
    brain->registeredWith_ = this;
}
void CameraSubsystem::Unregister(CameraBrain* brain) {
    Remove(brains_, brain);
    brain->registeredWith_ = nullptr;
}
void CameraSubsystem::Register(DollyCart* cart) {
    Add(carts_, cart);
    cart->registeredWith_ = this;
}
void CameraSubsystem::Unregister(DollyCart* cart) {
    Remove(carts_, cart);
    cart->registeredWith_ = nullptr;
}

void CameraSubsystem::UpdateCameras(float deltaTime) {
    // Cameras shared by several brains follow the first brain's clock and up.
    const CameraBrain* first = brains_.empty() ? nullptr : brains_.front();
    const float unscaled = Time::unscaledDeltaTime();
    const float dt = first && first->ignoreTimeScale ? unscaled : deltaTime;
    const Vector3 up = first ? first->WorldUp() : Vector3::up();

    // Copies: a step may enable or disable components (the brain's live event runs game code).
    for (DollyCart* cart : std::vector<DollyCart*>(carts_)) {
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
