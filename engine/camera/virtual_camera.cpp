/*
 * Computes the state a virtual camera offers: position from the follow target, rotation from the
 * look-at target, then noise. The transform holds the pose without noise and is read back as the
 * starting point of the next frame's damping; noise goes only into state_, so it does not build up
 * in the pose. OnEnable clears hasPrevious_, which makes the next update jump to its targets
 * instead of damping toward them.
 */
#include "engine/camera/virtual_camera.h"

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/camera/camera_brain.h"
#include "engine/camera/camera_field_traits.h"
#include "engine/camera/camera_math.h"
#include "engine/camera/camera_subsystem.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {
namespace {

// Yaw (about up, from forward toward right) and pitch (up positive) of a direction in the up frame.
void YawPitch(Vector3 d, float& yaw, float& pitch) {
    // Direction (1, 0, 0) gives a yaw of 90.
    yaw = std::atan2(d.x, d.z) * Mathf::Rad2Deg;
    // Rounding can push a unit vector's y just past 1, where asin gives NaN.
    pitch = std::asin(Mathf::Clamp(d.y, -1.0f, 1.0f)) * Mathf::Rad2Deg;
}

// Turns from `current` toward `direction`, damping the turn about up and the tilt separately. The result
// has no roll about the view axis relative to up.
Quaternion DampedLook(Quaternion current, Vector3 direction, Vector3 up, float horizontal, float vertical,
                      float dt) {
    // Angles are measured in a frame whose y axis is up, so yaw and pitch keep their meaning under
    // a tilted world up.
    const Quaternion upFrame = Quaternion::FromToRotation(Vector3::up(), up);
    const Quaternion toLocal = Quaternion::Inverse(upFrame);
    const Vector3 from = (toLocal * (current * Vector3::forward())).Normalized();
    const Vector3 to = (toLocal * direction).Normalized();
    float yawFrom, pitchFrom, yawTo, pitchTo;
    YawPitch(from, yawFrom, pitchFrom);
    YawPitch(to, yawTo, pitchTo);
    if (to.x * to.x + to.z * to.z < 1e-8f) yawTo = yawFrom;  // straight up or down: keep the heading
    // A view straight up or down has no heading of its own, so it takes the target's at once
    // instead of turning toward it.
    if (from.x * from.x + from.z * from.z < 1e-8f) yawFrom = yawTo;
    // The turn goes the shorter way round: from 350 to 10 it is 20, not -340.
    const float yaw = yawFrom + Damp(Mathf::DeltaAngle(yawFrom, yawTo), horizontal, dt);
    const float pitch = pitchFrom + Damp(pitchTo - pitchFrom, vertical, dt);
    return upFrame * Quaternion::Euler(-pitch, yaw, 0.0f);
}

}  // namespace

REFLECT(VirtualCamera, FIELD(priority), FIELD(follow), FIELD(lookAt), FIELD(lens), FIELD(body), FIELD(aim),
        FIELD(noise), METHOD(Snap));

bool VirtualCamera::IsLive() const {
    if (!registeredWith_) return false;
    for (const CameraBrain* brain : registeredWith_->brains()) {
        if (brain->ActiveVirtualCamera() == this) return true;
    }
    return false;
}

void VirtualCamera::OnEnable() {
    CameraSubsystem* sub = CameraSubsystem::Get();
    if (!sub) return;
    // The later stamp wins a tie in priority, so re-enabling a camera puts it ahead of its equals.
    activationStamp_ = sub->NextActivationStamp();
    hasPrevious_ = false;
    // Gives the camera a usable state even before its first update.
    state_.position = transform().Position();
    state_.rotation = transform().Rotation();
    state_.lens = lens;
    sub->Register(this);
}

void VirtualCamera::OnDisable() {
    if (registeredWith_) registeredWith_->Unregister(this);
}

void VirtualCamera::UpdateCameraState(Vector3 worldUp, float dt) {
    const bool snap = !hasPrevious_;
    Transform& t = transform();
    Vector3 position = t.Position();
    Quaternion rotation = t.Rotation();

    if (Transform* target = follow.Get()) {
        // Damped per axis in the target's frame, so "lagging behind" stays behind as the target turns.
        const Quaternion frame = target->Rotation();
        const Vector3 desired = target->Position() + frame * body.followOffset;
        if (snap) {
            position = desired;
        } else {
            Vector3 local = Quaternion::Inverse(frame) * (desired - position);
            // With damping 1 and dt 0.5 the fraction is 1 - exp(-2.3026) = 0.9, so an offset of 2
            // closes by 1.8.
            local.x = Damp(local.x, body.xDamping, dt);
            local.y = Damp(local.y, body.yDamping, dt);
            local.z = Damp(local.z, body.zDamping, dt);
            position = position + frame * local;
        }
        t.SetPosition(position);
    }
    if (Transform* target = lookAt.Get()) {
        const Vector3 point = target->Position() + target->Rotation() * aim.trackedObjectOffset;
        const Vector3 direction = point - position;
        // A target at the camera's own position gives no direction, so the rotation is kept.
        if (direction.SqrMagnitude() > 1e-10f) {
            rotation = snap ? Quaternion::LookRotation(direction, worldUp)
                            : DampedLook(rotation, direction, worldUp, aim.horizontalDamping,
                                         aim.verticalDamping, dt);
            t.SetRotation(rotation);
        }
    }
    hasPrevious_ = true;

    state_.position = position;
    state_.rotation = rotation;
    state_.lens = lens;
    if (noise.enabled && noise.amplitudeGain != 0.0f) {
        if (dt > 0.0f) noiseTime_ += dt * noise.frequency * noise.frequencyGain;
        const float g = noise.amplitudeGain;
        // Six channels per seed: seed 1 uses 6 to 11 and seed 2 uses 12 to 17, so neighbouring
        // seeds share none.
        auto n = [&](std::uint32_t channel) { return GradientNoise(noiseTime_, noise.seed * 6u + channel); };
        const Vector3 shift{noise.positionAmplitude.x * n(0), noise.positionAmplitude.y * n(1),
                            noise.positionAmplitude.z * n(2)};
        const Vector3 turn{noise.rotationAmplitude.x * n(3), noise.rotationAmplitude.y * n(4),
                           noise.rotationAmplitude.z * n(5)};
        // The shift runs along the camera's own axes, after aiming.
        state_.position = position + rotation * (shift * g);
        state_.rotation = rotation * Quaternion::Euler(turn * g);
    }
}

}  // namespace engine
