/*
 * Mixes two camera states into the one shown during a blend; position, rotation and lens share one
 * clamped weight, so fields of view 60 and 40 at t = 0.25 give 55.
 */
#include "engine/camera/camera_state.h"

#include "engine/base/mathf.h"

namespace engine {

CameraState CameraState::Lerp(const CameraState& a, const CameraState& b, float t) {
    t = Mathf::Clamp01(t);
    CameraState out;
    out.position = Vector3::Lerp(a.position, b.position, t);
    out.rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    out.lens.fieldOfView = Mathf::Lerp(a.lens.fieldOfView, b.lens.fieldOfView, t);
    out.lens.nearClipPlane = Mathf::Lerp(a.lens.nearClipPlane, b.lens.nearClipPlane, t);
    out.lens.farClipPlane = Mathf::Lerp(a.lens.farClipPlane, b.lens.farClipPlane, t);
    return out;
}

}  // namespace engine
