#pragma once
// Sits on the object of the real camera and shows the live virtual camera: the enabled one with the highest
// priority, ties going to the most recently enabled. When the live camera changes it blends from what was
// shown to the new camera over defaultBlendTime with an ease in-out (position lerped, rotation slerped,
// lens lerped); 0 cuts. A blend interrupted by another change starts again from the pose shown at that
// moment. Writes the pose to its transform and the lens to the Camera on the same object, if any.

#include "engine/base/event.h"
#include "engine/camera/camera_state.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {

class CameraSubsystem;
class Transform;
class VirtualCamera;

class CameraBrain : public Behaviour {
public:
    float defaultBlendTime = 2.0f;  // seconds, read when a blend starts; 0 cuts
    bool ignoreTimeScale = false;   // blend and damp on unscaled frame time
    // Whose up axis every virtual camera takes as up; world up when empty.
    Ref<Transform> worldUpOverride;
    // Raised with (incoming, outgoing) when a camera goes live; outgoing is null for the first one.
    Event<VirtualCamera*, VirtualCamera*> cameraActivatedEvent;

    VirtualCamera* ActiveVirtualCamera() const { return live_.Get(); }
    bool IsBlending() const { return blending_; }
    // 0..1 eased weight of the incoming camera while blending, 1 otherwise.
    float BlendWeight() const;
    Vector3 WorldUp() const;
    // What the brain shows, as of its latest update.
    const CameraState& Output() const { return output_; }

    // Chooses and blends for one frame of dt seconds; called by the camera subsystem after the virtual
    // cameras have updated.
    void UpdateBrain(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    VirtualCamera* ChooseLive() const;
    void Apply();

    Ref<VirtualCamera> live_;
    Ref<VirtualCamera> from_;   // outgoing camera still updating during the blend, if any
    CameraState fromSnapshot_;  // used when there is no outgoing camera to follow
    bool blending_ = false;
    float blendTime_ = 0.0f;
    float blendElapsed_ = 0.0f;
    bool hasOutput_ = false;
    bool hasLive_ = false;  // a camera was shown last frame
    CameraState output_;
    friend class CameraSubsystem;
    CameraSubsystem* registeredWith_ = nullptr;
};

}  // namespace engine
