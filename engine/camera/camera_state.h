#pragma once
// What a virtual camera offers the brain each frame, and how two of them mix during a blend.

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

namespace engine {

struct CameraLens {
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
};

struct CameraState {
    Vector3 position;
    Quaternion rotation = Quaternion::identity();
    CameraLens lens;

    // Position and lens lerped, rotation slerped, t clamped to [0, 1].
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

}  // namespace engine
