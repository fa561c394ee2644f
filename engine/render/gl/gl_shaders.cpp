/*
 * Holds the GLSL source strings of the GL backend: one vertex and fragment pair each for meshes,
 * for the depth pass and for the overlay. The mesh and depth vertex shaders share the skinning
 * code by literal concatenation, so a skinned mesh is deformed alike when drawn and when rendered
 * to depth. The mesh fragment shader is one text whose KIND_ define selects lighting, fog, sky and
 * alpha output at compile time, while int uniforms switch the remaining features per draw. The
 * strings hold no #version line, so one has to go in front, before any KIND_ define.
 */
#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {

// A skinned draw sets uSkinned and the bones' mesh-to-world matrices; uModel is then the identity.
#define TB_SKINNING                                               \
    "layout(location = 6) in vec4 aBoneIndices;\n"                \
    "layout(location = 7) in vec4 aBoneWeights;\n"                \
    "uniform int uSkinned;\n"                                     \
    "uniform mat4 uBones[32];\n"                                  \
    "mat4 SkinMatrix() {\n"                                       \
    "    if (uSkinned == 0) return mat4(1.0);\n"                  \
    "    return uBones[int(aBoneIndices.x)] * aBoneWeights.x +\n" \
    "           uBones[int(aBoneIndices.y)] * aBoneWeights.y +\n" \
    "           uBones[int(aBoneIndices.z)] * aBoneWeights.z +\n" \
    "           uBones[int(aBoneIndices.w)] * aBoneWeights.w;\n"  \
    "}\n"

// Vertices pass through skin, model, view and projection in that order, and the normal takes the
// same skin before uNormalMatrix. It is not normalised here, because interpolation would shorten
// it again; the fragment shader does that. Bone weights are used as given, so they must sum to 1
// for the skinned position to keep w = 1. vLocalDir is the unskinned mesh position, which serves
// as the view direction when the mesh is a sky around the origin. Setting z to w gives depth 1
// after the divide, so the sky pass needs a depth test that accepts equality with a buffer cleared
// to 1.
const char* const kMeshVertexShader = TB_SKINNING R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec2 aUV2;

uniform mat4 uModel;
uniform mat4 uView;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform mat4 uShadowMatrix;
uniform int uSkyboxPass;

out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec2 vUV2;
out float vViewDepth;
out vec4 vShadowPos;
out vec3 vLocalDir;

void main() {
    mat4 skin = SkinMatrix();
    vec4 world = uModel * (skin * vec4(aPosition, 1.0));
    vec4 viewPos = uView * world;
    vWorldPos = world.xyz;
    vNormal = uNormalMatrix * (mat3(skin) * aNormal);
    vUV = aUV;
    vColor = aColor;
    vUV2 = aUV2;
    vViewDepth = viewPos.z;
    vShadowPos = uShadowMatrix * world;
    vLocalDir = aPosition;
    gl_Position = uProjection * viewPos;
    if (uSkyboxPass != 0) gl_Position.z = gl_Position.w;  // on the far plane
}
)";

// Albedo is texture x uColor x tint, then the second layer, light and fog follow. Part colours
// force the tint's alpha to 1, leaving opacity to the texture and uColor. Shadow averages nine
// taps and dims only the direct light: fully shadowed at strength 0.8 leaves 0.2 of it. Its bias
// grows from 0.0005 facing the light to 0.0015 at grazing angles against self-shadowing, and
// points outside the map count as lit. FogFactor is the share of own colour kept: start 10, end
// 50, depth 20 gives 30 / 40 = 0.75. Only transparent and particle kinds output albedo alpha;
// others write 1.
const char* const kMeshFragmentShader = R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec2 vUV2;
in float vViewDepth;
in vec4 vShadowPos;
in vec3 vLocalDir;

uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec4 uMainST;       // scale xy, offset zw
uniform sampler2D uSecondaryTex;
uniform vec4 uSecondaryST;
uniform int uHasSecondary;
uniform int uLayerByUV2;     // the secondary texture weighs the second texture channel's y, not its alpha
uniform int uHasParts;       // the vertex colour's channels mask four part colours instead of tinting
uniform vec4 uParts[4];
uniform int uSkyboxPass;

uniform vec3 uLightDir;      // direction the light travels
uniform vec3 uLightColor;    // colour x intensity, zero without a light
uniform int uAmbientMode;    // 0 flat, 1 trilight
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uFogMode;        // 0 off, 1 linear, 2 exp, 3 exp2
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // start, end, density
uniform float uFogScale;     // the material's "_FogScale": distance fogs as this times the real one
uniform int uShadowOn;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform int uSkyGradient;    // a sky drawn as a gradient with the sun where the light comes from
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyBottom;
uniform vec4 uSunColor;      // rgb; a: angular radius of the disc, radians
uniform float uHorizonFog;   // 0..1: how far the band at the horizon takes the fog colour
uniform int uSkyLayer;       // the main texture lies over the gradient by its alpha

out vec4 fragColor;

float FogFactor(float d) {
    if (uFogMode == 1) return clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-5), 0.0, 1.0);
    if (uFogMode == 2) return clamp(exp(-uFogParams.z * d), 0.0, 1.0);
    if (uFogMode == 3) { float k = uFogParams.z * d; return clamp(exp(-k * k), 0.0, 1.0); }
    return 1.0;
}

float Shadow(vec3 n) {
    if (uShadowOn == 0) return 1.0;
    vec3 p = vShadowPos.xyz / vShadowPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = max(0.0015 * (1.0 - abs(dot(n, uLightDir))), 0.0005);
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; ++x)
        for (int y = -1; y <= 1; ++y)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - bias));
    lit /= 9.0;
    return mix(1.0, lit, uShadowStrength);
}

vec3 SkyGradient(vec3 d) {
    float h = d.y;
    vec3 c = h >= 0.0 ? mix(uSkyHorizon, uSkyTop, pow(clamp(h, 0.0, 1.0), 0.6))
                      : mix(uSkyHorizon, uSkyBottom, pow(clamp(-h, 0.0, 1.0), 0.4));
    if (uFogMode != 0) c = mix(c, uFogColor, uHorizonFog * (1.0 - smoothstep(0.0, 0.3, abs(h))));
    if (max(max(uLightColor.r, uLightColor.g), uLightColor.b) > 0.0) {
        float s = dot(d, -uLightDir);
        float disc = smoothstep(cos(uSunColor.a * 1.2), cos(uSunColor.a), s);
        float glow = 0.35 * pow(max(s, 0.0), 48.0) + 0.08 * pow(max(s, 0.0), 6.0);
        c += uSunColor.rgb * (disc + glow);
    }
    return c;
}

vec3 Ambient(vec3 n) {
    if (uAmbientMode == 1) {
        return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
    }
    return uAmbientSky;
}

void main() {
    vec2 uv = vUV;
#ifdef KIND_SKY
    if (uSkyboxPass != 0) {
        vec3 d = normalize(vLocalDir);
        uv = vec2(atan(d.x, d.z) / 6.2831853 + 0.5, asin(clamp(d.y, -1.0, 1.0)) / 3.1415927 + 0.5);
    }
#endif
    vec4 tint = vColor;
    if (uHasParts != 0)
        tint = vec4((uParts[0] * vColor.r + uParts[1] * vColor.g + uParts[2] * vColor.b + uParts[3] * vColor.a).rgb,
                    1.0);
    vec4 albedo = texture(uMainTex, uv * uMainST.xy + uMainST.zw) * uColor * tint;
    if (uHasSecondary != 0) {
        vec4 layer = texture(uSecondaryTex, uv * uSecondaryST.xy + uSecondaryST.zw);
        float weight = uLayerByUV2 != 0 ? clamp(vUV2.y, 0.0, 1.0) : layer.a;
        albedo.rgb = mix(albedo.rgb, layer.rgb * (uLayerByUV2 != 0 ? uColor.rgb : vec3(1.0)), weight);
    }
#if defined(KIND_LIT) || defined(KIND_TRANSPARENT)
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = max(dot(n, -uLightDir), 0.0);
    vec3 rgb = albedo.rgb * (Ambient(n) + uLightColor * ndl * Shadow(n));
#else
    vec3 rgb = albedo.rgb;
#endif
#ifdef KIND_SKY
    if (uSkyGradient != 0) {
        vec3 sky = SkyGradient(normalize(vLocalDir));
        rgb = uSkyLayer != 0 ? mix(sky, rgb, albedo.a) : sky;
    }
#else
    rgb = mix(uFogColor, rgb, FogFactor(vViewDepth * uFogScale));
#endif
#if defined(KIND_TRANSPARENT) || defined(KIND_PARTICLE)
    fragColor = vec4(rgb, albedo.a);
#else
    fragColor = vec4(rgb, 1.0);
#endif
}
)";

// Needs only the position and bone attributes. It must use the same SkinMatrix and uModel as the
// mesh shader, or a shadow would part from the mesh that casts it. Skinning comes first, then the
// model matrix, then the light's combined view and projection.
const char* const kDepthVertexShader = TB_SKINNING R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uLightViewProjection;
uniform mat4 uModel;
void main() { gl_Position = uLightViewProjection * uModel * (SkinMatrix() * vec4(aPosition, 1.0)); }
)";

// The body is empty because the pass needs only the depth that rasterisation writes by itself; no
// colour output is declared.
const char* const kDepthFragmentShader = R"(
void main() {}
)";

// Maps pixel positions to clip space: on an 800 x 600 screen (400, 300) becomes (0, 0) and (0, 0)
// becomes (-1, -1), the lower left corner, so y counts upwards. uScreenSize must be non-zero and
// in the same units as aPosition.
const char* const kOverlayVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreenSize;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture and vertex colour multiply in all four channels, so a vertex alpha of 0.5 halves the
// texture's opacity; a plain coloured quad needs a white texture bound.
const char* const kOverlayFragmentShader = R"(
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUV) * vColor; }
)";

#undef TB_SKINNING

}  // namespace engine::gl
