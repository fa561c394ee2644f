#pragma once
// Runs the virtual-camera system in the camera phase of the frame: dolly carts move first, then every
// enabled virtual camera updates (in the order they were enabled), then each brain chooses and blends.
// The first camera component of an engine adds this subsystem when it is missing.

#include <cstdint>
#include <vector>

#include "engine/scene/engine_subsystem.h"

namespace engine {

class CameraBrain;
class DollyCart;
class Engine;
class VirtualCamera;

class CameraSubsystem : public EngineSubsystem {
public:
    // The running engine's subsystem, added if missing; null when no engine runs or when it is missing during
    // a subsystem phase of the frame (it cannot be added then; an error line says so).
    static CameraSubsystem* Get();
    CameraSubsystem() = default;
    ~CameraSubsystem() override;  // detaches whatever is still registered
    CameraSubsystem(const CameraSubsystem&) = delete;
    CameraSubsystem& operator=(const CameraSubsystem&) = delete;

    void UpdateCameras(float deltaTime) override;

    void Register(VirtualCamera* camera);
    void Unregister(VirtualCamera* camera);
    void Register(CameraBrain* brain);
    void Unregister(CameraBrain* brain);
    void Register(DollyCart* cart);
    void Unregister(DollyCart* cart);

    const std::vector<VirtualCamera*>& cameras() const { return cameras_; }
    const std::vector<CameraBrain*>& brains() const { return brains_; }
    std::uint64_t NextActivationStamp() { return ++stamp_; }

private:
    std::vector<VirtualCamera*> cameras_;
    std::vector<CameraBrain*> brains_;
    std::vector<DollyCart*> carts_;
    std::uint64_t stamp_ = 0;
};

}  // namespace engine
