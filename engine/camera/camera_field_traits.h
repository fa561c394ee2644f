#pragma once
// Reflection of the camera settings records, so content can set them as JSON objects, e.g.
//   "lens": { "fieldOfView": 40, "farClipPlane": 1000 }, "body": { "followOffset": [4.5, 1, 0], "yDamping": 0
//   }
// Keys left out keep their defaults; an unknown key is an error.

#include "engine/camera/virtual_camera.h"
#include "engine/scene/reflection.h"

namespace engine {

#define TB_CAMERA_RECORD_TRAITS(T)                                                        \
    template <>                                                                           \
    struct FieldTraits<T> {                                                               \
        static bool Read(T& value, const nlohmann::json& json, ReadContext& ctx);         \
        static void Clone(T& copy, const T& original, CloneContext&) { copy = original; } \
    }
TB_CAMERA_RECORD_TRAITS(CameraLens);
TB_CAMERA_RECORD_TRAITS(FollowStage);
TB_CAMERA_RECORD_TRAITS(AimStage);
TB_CAMERA_RECORD_TRAITS(NoiseStage);
#undef TB_CAMERA_RECORD_TRAITS

}  // namespace engine
