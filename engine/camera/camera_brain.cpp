/*
 * Picks the virtual camera to show and moves the real camera to it, by a cut or a blend.
 * UpdateBrain picks through ChooseLive, starts or advances a blend, stores the pose in output_ and
 * hands it to Apply. output_ outlives the update that wrote it, so a later change of camera can
 * blend from it even when the old camera is gone.
 */
#include "engine/camera/camera_brain.h"

#include "engine/camera/camera_math.h"
#include "engine/camera/camera_subsystem.h"
#include "engine/camera/virtual_camera.h"
#include "engine/render/camera.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {

REFLECT(CameraBrain, FIELD(defaultBlendTime), FIELD(ignoreTimeScale), FIELD(worldUpOverride));

void CameraBrain::OnEnable() {
    if (CameraSubsystem* sub = CameraSubsystem::Get()) sub->Register(this);
}

void CameraBrain::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(this);
}

Vector3 CameraBrain::WorldUp() const {
    const Transform* t = worldUpOverride.Get();
    return t ? t->Up() : Vector3::up();
}

// With a blendTime_ of 2 and 0.5 elapsed, t is 0.25 and the weight is 0.25 * 0.25 * 2.5 = 0.156.
float CameraBrain::BlendWeight() const {
    return blending_ && blendTime_ > 0.0f ? EaseInOut(blendElapsed_ / blendTime_) : 1.0f;
}

VirtualCamera* CameraBrain::ChooseLive() const {
    if (!registeredWith_) return nullptr;
    VirtualCamera* best = nullptr;
    for (VirtualCamera* cam : registeredWith_->cameras()) {
        if (!best || cam->priority > best->priority ||
            (cam->priority == best->priority && cam->activationStamp() > best->activationStamp()))
            best = cam;
    }
    return best;
}

void CameraBrain::UpdateBrain(float dt) {
    VirtualCamera* best = ChooseLive();
    if (!best) {
        // Nothing to show: the camera stays where it is, and the next camera cuts in.
        live_.Reset();
        // hadLive is then false at the next change, so no blend starts from the stale output_.
        hasLive_ = false;
        blending_ = false;
        return;
    }
    bool startedBlend = false;
    if (best != live_.Get()) {
        VirtualCamera* outgoing = live_.Get();
        const bool hadLive = hasLive_;
        fromSnapshot_ = output_;
        // An interrupted blend restarts from the mixed pose shown now, not from either camera.
        from_ = blending_ ? Ref<VirtualCamera>() : live_;
        blendTime_ = defaultBlendTime;
        blending_ = hadLive && hasOutput_ && blendTime_ > 0.0f;
        blendElapsed_ = 0.0f;
        startedBlend = true;
        live_ = best;
        hasLive_ = true;
        cameraActivatedEvent.Invoke(best, outgoing);
        // A handler may have disabled or destroyed cameras; the next frame chooses again.
        best = live_.Get();
        // hasLive_ stays true here, so the next choice can still blend from output_.
        if (!best) return;
    }

    if (blending_) {
        // The frame that starts a blend adds no time, so its weight is 0 and it still shows the
        // outgoing pose.
        if (!startedBlend) blendElapsed_ += dt;
        if (blendElapsed_ >= blendTime_) {
            blending_ = false;
            from_.Reset();
        }
    }
    if (blending_) {
        // A followed camera supplies its current state; if it is destroyed during the blend, the
        // snapshot taken at the change stands in.
        const VirtualCamera* from = from_.Get();
        output_ = CameraState::Lerp(from ? from->State() : fromSnapshot_, best->State(),
                                    EaseInOut(blendElapsed_ / blendTime_));
    } else {
        output_ = best->State();
    }
    hasOutput_ = true;
    Apply();
}

void CameraBrain::Apply() {
    transform().SetPositionAndRotation(output_.position, output_.rotation);
    if (Camera* camera = GetComponent<Camera>()) {
        camera->fieldOfView = output_.lens.fieldOfView;
        camera->nearClipPlane = output_.lens.nearClipPlane;
        camera->farClipPlane = output_.lens.farClipPlane;
    }
}

}  // namespace engine
