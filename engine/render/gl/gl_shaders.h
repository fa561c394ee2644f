#pragma once
// GLSL 330 sources of the GL backend.

namespace engine::gl {

// Vertex attributes shared by every mesh program.
enum Attribute {
    kPosition = 0,
    kNormal = 1,
    kUV = 2,
    kColor = 3,
    kUV2 = 4,
    kTangent = 5,
    kBoneIndices = 6,
    kBoneWeights = 7
};
// Size of the bone matrix array of the skinning shaders.
inline constexpr int kMaxSkinBones = 32;

extern const char* const kMeshVertexShader;
// Prefixed with "#define KIND_LIT" / KIND_UNLIT / KIND_TRANSPARENT / KIND_PARTICLE / KIND_SKY.
extern const char* const kMeshFragmentShader;
extern const char* const kDepthVertexShader;
extern const char* const kDepthFragmentShader;
extern const char* const kOverlayVertexShader;
extern const char* const kOverlayFragmentShader;

}  // namespace engine::gl
