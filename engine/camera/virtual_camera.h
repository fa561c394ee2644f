#pragma once
// A virtual camera: a pose and lens that the CameraBrain may show. Each frame (in the camera phase) its
// body stage moves it to a follow offset from its Follow target and its aim stage turns it toward its
// LookAt target, both damped; the noise stage shakes the shown pose without moving the transform.
// Without a Follow target the camera stays where its transform is; without a LookAt it keeps its rotation.

#include <cstdint>

#include "engine/camera/camera_state.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class CameraSubsystem;
class Transform;

// Damping values are seconds to cover 99% of the way (0 = rigid); see DampFraction.
struct FollowStage {
    Vector3 followOffset{0.0f, 0.0f, -10.0f};  // in the Follow target's frame (its rotation, not its scale)
    float xDamping = 1.0f;                     // along the target's right, up and forward axes
    float yDamping = 1.0f;
    float zDamping = 1.0f;
};

struct AimStage {
    Vector3 trackedObjectOffset;     // in the LookAt target's frame
    float horizontalDamping = 0.5f;  // turning about the world up
    float verticalDamping = 0.5f;    // tilting up and down
};

// Gradient noise on each position and rotation axis. The shown offset per axis is
// amplitude * amplitudeGain * noise(t), with t advancing at frequency * frequencyGain Hz.
struct NoiseStage {
    bool enabled = false;
    float amplitudeGain = 1.0f;
    float frequencyGain = 1.0f;
    Vector3 positionAmplitude;                    // metres, camera frame
    Vector3 rotationAmplitude{1.0f, 1.0f, 1.0f};  // degrees about x (pitch), y (yaw), z (roll)
    float frequency = 1.0f;                       // Hz at frequencyGain 1
    std::uint32_t seed = 0;
};

class VirtualCamera : public Behaviour {
public:
    int priority = 10;  // the highest live priority is shown
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    CameraLens lens;
    FollowStage body;
    AimStage aim;
    NoiseStage noise;

    // The noise stage, or null while it is switched off.
    NoiseStage* Noise() { return noise.enabled ? &noise : nullptr; }
    // Pose and lens shown for this camera, as of its latest update.
    const CameraState& State() const { return state_; }
    // True while a brain shows this camera (alone or as the incoming side of a blend).
    bool IsLive() const;
    // The next update places the camera without damping (as after it is enabled).
    void Snap() { hasPrevious_ = false; }

    // One pipeline step with dt seconds; worldUp is the brain's up. Called by the camera subsystem.
    void UpdateCameraState(Vector3 worldUp, float dt);
    std::uint64_t activationStamp() const { return activationStamp_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    CameraState state_;
    bool hasPrevious_ = false;
    float noiseTime_ = 0.0f;
    std::uint64_t activationStamp_ = 0;
    friend class CameraSubsystem;
    CameraSubsystem* registeredWith_ = nullptr;
};

}  // namespace engine
