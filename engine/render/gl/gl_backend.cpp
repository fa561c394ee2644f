/*
 * Draws prepared frames with OpenGL 3.3 and reads pictures back. Each camera gets a shadow depth
 * pass, then a clear, opaque items, the skybox and transparent items; overlays follow on top of
 * all cameras. Meshes and textures are uploaded when a draw first needs them, and the bindings
 * last made are remembered to skip repeats, so code that binds directly must be followed by
 * ForgetBindings before the cache is used again. Uniforms shared by a camera pass are loaded once
 * per program, tracked by a stamp. The GL context must be current for construction, drawing and
 * destruction.
 */
#include "engine/render/gl/gl_backend.h"

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/base/mathf.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/gl/gl_shaders.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/overlay.h"
#include "engine/render/texture.h"

namespace engine {

using rmath::Mat4;
using rmath::Vec3;

namespace {

// Returns 0 on failure and appends the compiler's log, so messages from several shaders can gather
// in one string.
GLuint Compile(GLenum type, const std::string& source, std::string& error) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error += log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint Link(const std::string& defines, const char* vs, const char* fs, std::string& error) {
    // GLSL wants the version directive ahead of other code, so the defines that select a shader
    // kind go after it.
    const std::string head = "#version 330 core\n" + defines;
    GLuint v = Compile(GL_VERTEX_SHADER, head + vs, error);
    GLuint f = Compile(GL_FRAGMENT_SHADER, head + fs, error);
    // Both stages are compiled before this test, so one attempt reports the errors of both.
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // The program keeps attached shaders alive; deleting them here only marks them, and GL frees
    // them together with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error += log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// LoadSkin accepts up to the first limit while the renderer works to the second, so a change to
// just one of them stops the build.
static_assert(gl::kMaxSkinBones == SkinnedMeshRenderer::kMaxGpuBones);

// Loads a draw's bone matrices, or switches skinning off; true when the draw can be made.
bool LoadSkin(GLint skinned, GLint bones, const DrawItem& item) {
    // The flag is written for unskinned items too, because uniforms keep their value in the
    // program and the previous draw may have been skinned.
    if (!item.skin) {
        glUniform1i(skinned, 0);
        return true;
    }
    const auto count = static_cast<GLsizei>(item.skin->size());
    // An empty list has no front() to read, and one above the limit would not fit the shader's
    // array, so the item is skipped and not drawn wrongly.
    if (count == 0 || count > gl::kMaxSkinBones) return false;
    glUniform1i(skinned, 1);
    glUniformMatrix4fv(bones, count, GL_FALSE, item.skin->front().m.data());
    return true;
}

// One linked variant of the mesh shader with its uniform locations. A variant that lacks a uniform
// has -1 there, which the glUniform calls ignore, so the drawing code can set them all without
// asking for the kind.
struct MeshProgram {
    GLuint id = 0;
    GLint skinned, bones;
    GLint model, view, projection, normalMatrix, shadowMatrix, skyboxPass;
    GLint color, mainTex, mainST, secondaryTex, secondaryST, hasSecondary, layerByUV2, hasParts, parts;
    GLint lightDir, lightColor, ambientMode, ambientSky, ambientEquator, ambientGround;
    GLint fogMode, fogColor, fogParams, fogScale, shadowOn, shadowStrength, shadowMap;
    GLint skyGradient, skyTop, skyHorizon, skyBottom, sunColor, horizonFog, skyLayer;
    int cameraStamp = -1;  // camera pass whose shared uniforms are loaded

    // Needs id to be a linked program. It leaves that program current, since the sampler units
    // below can only be set on the program in use.
    void Locate() {
        auto u = [this](const char* n) { return glGetUniformLocation(id, n); };
        skinned = u("uSkinned"), bones = u("uBones");
        model = u("uModel"), view = u("uView"), projection = u("uProjection"),
        normalMatrix = u("uNormalMatrix");
        shadowMatrix = u("uShadowMatrix"), skyboxPass = u("uSkyboxPass"), color = u("uColor");
        mainTex = u("uMainTex"), mainST = u("uMainST"), secondaryTex = u("uSecondaryTex");
        secondaryST = u("uSecondaryST"), hasSecondary = u("uHasSecondary"), lightDir = u("uLightDir");
        layerByUV2 = u("uLayerByUV2"), hasParts = u("uHasParts"), parts = u("uParts");
        lightColor = u("uLightColor"), ambientMode = u("uAmbientMode"), ambientSky = u("uAmbientSky");
        ambientEquator = u("uAmbientEquator"), ambientGround = u("uAmbientGround"), fogMode = u("uFogMode");
        fogColor = u("uFogColor"), fogParams = u("uFogParams"), fogScale = u("uFogScale");
        shadowOn = u("uShadowOn");
        shadowStrength = u("uShadowStrength"), shadowMap = u("uShadowMap");
        skyGradient = u("uSkyGradient"), skyTop = u("uSkyTop"), skyHorizon = u("uSkyHorizon");
        skyBottom = u("uSkyBottom"), sunColor = u("uSunColor"), horizonFog = u("uHorizonFog");
        skyLayer = u("uSkyLayer");
        glUseProgram(id);
        // A sampler's unit is stored in the program, so setting it once is enough. Units 0 and 1
        // are served by BindTexture, while unit 2 is bound once per camera.
        glUniform1i(mainTex, 0);
        glUniform1i(secondaryTex, 1);
        glUniform1i(shadowMap, 2);
    }
};

void Uniform(GLint loc, Color c) {
    glUniform4f(loc, c.r, c.g, c.b, c.a);
}
void Uniform3(GLint loc, Color c) {
    glUniform3f(loc, c.r, c.g, c.b);
}
void Uniform(GLint loc, const Mat4& m) {
    glUniformMatrix4fv(loc, 1, GL_FALSE, m.m.data());
}

// A sky material with a "_HorizonColor" is drawn as a gradient (see the Sky kind in material.h).
void SkyUniforms(const MeshProgram& p, const Material& m) {
    const bool gradient = m.colors().count("_HorizonColor") != 0;
    glUniform1i(p.skyGradient, gradient ? 1 : 0);
    // The remaining sky uniforms may hold values of an earlier material; they are left alone when
    // the gradient flag is off.
    if (!gradient) return;
    Uniform3(p.skyTop, m.GetColor("_TopColor"));
    Uniform3(p.skyHorizon, m.GetColor("_HorizonColor"));
    Uniform3(p.skyBottom, m.GetColor("_BottomColor"));
    const Color sun = m.colors().count("_SunColor") != 0 ? m.GetColor("_SunColor") : Color(0, 0, 0, 1);
    const float radius = m.GetFloat("_SunSize", 2.5f) * Mathf::Deg2Rad;
    // The fourth component carries the sun's size as an angle in radians: the default 2.5 degrees
    // becomes about 0.0436.
    glUniform4f(p.sunColor, sun.r, sun.g, sun.b, radius);
    glUniform1f(p.horizonFog, m.GetFloat("_HorizonFog"));
    glUniform1i(p.skyLayer, m.mainTexture() ? 1 : 0);
}

std::array<float, 9> NormalMatrix(const Mat4& model) {
    // The inverse transpose keeps normals perpendicular to surfaces under uneven scale: a scale of
    // (2, 1, 1) gives the diagonal (0.5, 1, 1). The result is the upper 3 x 3 part in column
    // order, hence the skipped elements 3 and 7. Its length is not normalised.
    const Mat4 n = rmath::Transposed(rmath::Inverse(model));
    return {n.m[0], n.m[1], n.m[2], n.m[4], n.m[5], n.m[6], n.m[8], n.m[9], n.m[10]};
}

}  // namespace

// The GL objects and cached state behind the backend. Owner() and token go with every request for
// a mesh's or texture's GPU copy, tying that copy to this backend and its lifetime.
struct GlRenderBackend::Impl {
    gl::ContextToken token = std::make_shared<int>(0);
    std::string error;
    std::array<MeshProgram, 5> programs;  // by ShaderKind
    GLuint depthProgram = 0;
    GLint depthLightVP = -1, depthModel = -1, depthSkinned = -1, depthBones = -1;
    GLuint overlayProgram = 0;
    GLint overlayScreen = -1;
    GLuint overlayVao = 0, overlayVbo = 0, overlayEbo = 0;
    size_t overlayVboBytes = 0, overlayEboBytes = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint targetFbo = 0;  // where the cameras draw: the window, or an offscreen picture
    int shadowSize = 0;
    Mesh skyCube;
    // Raised at the start of each camera pass; a program whose own stamp differs still holds the
    // uniforms of an earlier pass.
    int cameraStamp = 0;
    Mat4 shadowMatrix = Mat4::Identity();
    bool shadowActive = false;
    // Bindings last made, to skip repeats (most draws share a mesh, a program and a texture).
    GLuint boundProgram = 0, boundVao = 0;
    GLuint boundTexture[2] = {0, 0};
    // The highest value differs from any count reached in practice, so the first comparison starts
    // from a cleared cache.
    unsigned long long uploadsSeen = ~0ull;

    // Clears only the record, not GL's state. As 0 is no real object, the next request for a
    // program, array or texture is passed on to GL.
    void ForgetBindings() {
        boundProgram = boundVao = 0;
        boundTexture[0] = boundTexture[1] = 0;
    }
    void BindVao(GLuint vao) {
        if (vao != boundVao) glBindVertexArray(vao), boundVao = vao;
    }
    void UseProgram(GLuint id) {
        if (id != boundProgram) glUseProgram(id), boundProgram = id;
    }

    const void* Owner() const { return this; }

    // Returns false as soon as a program fails, with the log in error. The overlay buffers and the
    // sky cube are then not created.
    bool Init();
    void BuildSkyCube();
    void EnsureShadowTarget(int size);
    void RenderShadows(const FrameData& frame, const CameraView& cam, RenderStats& stats);
    MeshProgram& Use(ShaderKind kind, const FrameData& frame, const CameraView& cam);
    void Draw(const DrawItem& item, MeshProgram& p, RenderStats& stats, bool skyboxPass = false);
    void BindTexture(int unit, const Texture* t);
    void RenderCamera(const FrameData& frame, const CameraView& cam, RenderStats& stats);
    void RenderOverlay(const FrameData& frame, const OverlayBatch& batch, RenderStats& stats);
};

bool GlRenderBackend::Impl::Init() {
    // The order must match the ShaderKind enumerators, since Use() turns the kind straight into an
    // index.
    static const char* const kDefines[5] = {"#define KIND_LIT\n", "#define KIND_UNLIT\n",
                                            "#define KIND_TRANSPARENT\n", "#define KIND_PARTICLE\n",
                                            "#define KIND_SKY\n"};
    for (int k = 0; k < 5; ++k) {
        programs[k].id = Link(kDefines[k], gl::kMeshVertexShader, gl::kMeshFragmentShader, error);
        if (!programs[k].id) return false;
        programs[k].Locate();
    }
    depthProgram = Link("", gl::kDepthVertexShader, gl::kDepthFragmentShader, error);
    overlayProgram = Link("", gl::kOverlayVertexShader, gl::kOverlayFragmentShader, error);
    if (!depthProgram || !overlayProgram) return false;
    depthLightVP = glGetUniformLocation(depthProgram, "uLightViewProjection");
    depthModel = glGetUniformLocation(depthProgram, "uModel");
    depthSkinned = glGetUniformLocation(depthProgram, "uSkinned");
    depthBones = glGetUniformLocation(depthProgram, "uBones");
    glUseProgram(overlayProgram);
    glUniform1i(glGetUniformLocation(overlayProgram, "uTexture"), 0);
    overlayScreen = glGetUniformLocation(overlayProgram, "uScreenSize");

    glGenVertexArrays(1, &overlayVao);
    glGenBuffers(1, &overlayVbo);
    glGenBuffers(1, &overlayEbo);
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    // The index buffer binding is stored in the vertex array, so RenderOverlay gets it back by
    // binding overlayVao alone. The attribute pointers likewise remember the vertex buffer bound
    // when they are set.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayEbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, position)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(OverlayVertex),
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, uv)));
    // Normalised bytes: the shader receives 255 as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(OverlayVertex),
                          reinterpret_cast<const void*>(offsetof(OverlayVertex, color)));
    glBindVertexArray(0);

    // Values of streams a mesh lacks.
    glVertexAttrib3f(gl::kNormal, 0, 1, 0);
    glVertexAttrib2f(gl::kUV, 0, 0);
    glVertexAttrib4f(gl::kColor, 1, 1, 1, 1);
    glVertexAttrib2f(gl::kUV2, 0, 0);
    glVertexAttrib4f(gl::kBoneIndices, 0, 0, 0, 0);
    glVertexAttrib4f(gl::kBoneWeights, 0, 0, 0, 0);
    BuildSkyCube();
    return true;
}

void GlRenderBackend::Impl::BuildSkyCube() {
    std::vector<Vector3> v;
    // The bits of i pick the signs of x, y and z: corner 5, binary 101, is (1, -1, 1). The
    // triangle list below relies on this numbering.
    for (int i = 0; i < 8; ++i)
        v.emplace_back(i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f);
    skyCube.SetVertices(std::move(v));
    skyCube.SetTriangles({0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                          2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
}

void GlRenderBackend::Impl::EnsureShadowTarget(int size) {
    // The texture and framebuffer names are kept when the size changes; only the storage is
    // allocated again.
    if (shadowSize == size && shadowFbo) return;
    if (!shadowTex) glGenTextures(1, &shadowTex);
    if (!shadowFbo) glGenFramebuffers(1, &shadowFbo);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // With comparison on, a lookup returns the result of a depth test, and linear filtering can
    // blend neighbouring results into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    // The framebuffer has no colour attachment, so drawing and reading colour are turned off;
    // otherwise GL 3.3 may call it incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    shadowSize = size;
}

// Fits an orthographic light box around the camera frustum slice that receives shadows.
void GlRenderBackend::Impl::RenderShadows(const FrameData& frame, const CameraView& cam, RenderStats& stats) {
    const LightingState& L = frame.lighting;
    // Cleared before the early return, so a camera without shadows does not sample the map of the
    // one before it.
    shadowActive = false;
    if (!L.hasLight || !L.shadows || L.shadowDistance <= 0 || cam.shadowCasters.empty()) return;
    const float farD = std::min(L.shadowDistance, cam.farClip);
    // Dividing by 360 and not 180 gives half the angle in radians: 60 degrees yields tan(30°),
    // about 0.577.
    const float tanY = std::tan(cam.fieldOfView * 3.14159265f / 360.0f);
    // Bounding sphere of the slice [near, farD] along the view axis.
    const Mat4 camToWorld = rmath::Inverse(cam.view);
    // The corners are the two ends of the slice, four each, taken from view to world space. Half
    // the height at depth d is d * tanY, and the width follows from the aspect.
    Vec3 corners[8];
    int c = 0;
    for (float d : {cam.nearClip, farD})
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f})
                corners[c++] =
                    rmath::TransformPoint(camToWorld, {sx * d * tanY * cam.aspect, sy * d * tanY, d});
    Vec3 center{};
    for (const Vec3& p : corners)
        center = rmath::Add(center, rmath::Mul(p, 1.0f / 8));
    float radius = 0;
    for (const Vec3& p : corners)
        radius = std::max(radius, std::sqrt(rmath::Dot(rmath::Sub(p, center), rmath::Sub(p, center))));
    // Rounding up keeps tiny numeric changes from altering the box, and with it the texel size,
    // from frame to frame: 23.4 becomes 24.
    radius = std::ceil(radius);
    const Vec3 dir = rmath::Normalize(L.lightDirection);
    // Snap the centre to shadow texels in light space so the map does not shimmer as the camera moves.
    Mat4 lightView = rmath::LookAlongLH({0, 0, 0}, dir, {0, 1, 0});
    Vec3 lc = rmath::TransformPoint(lightView, center);
    // The box is 2 * radius wide. With radius 24 and 1024 texels, one texel covers 0.046875 units,
    // and a centre at x = 10 moves to 213 texels, 9.984375.
    const float texel = 2 * radius / static_cast<float>(L.shadowResolution);
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    const float depthRange = radius * 6;  // casters up to 4 radii behind the slice towards the light
    // Along the light the box reaches 4 radii before the centre and 2 beyond it: with radius 24,
    // from -96 to +48. The longer near side catches casters that stand outside the view but throw
    // shadows into it.
    const Mat4 lightProj = rmath::OrthoLH(lc.x - radius, lc.x + radius, lc.y - radius, lc.y + radius,
                                          lc.z - depthRange * (2.0f / 3.0f), lc.z + radius * 2);
    shadowMatrix = lightProj * lightView;

    EnsureShadowTarget(L.shadowResolution);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    // The depth mask also governs glClear, so it has to be on before the map is cleared.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // With culling off, open or single-sided meshes cast shadows from either side.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so that lit surfaces do not shadow
    // themselves through rounding.
    glPolygonOffset(2.0f, 4.0f);
    // Bound directly, as are the vertex arrays below, without updating the cache; RenderCamera
    // forgets the cached bindings right after this pass.
    glUseProgram(depthProgram);
    Uniform(depthLightVP, shadowMatrix);
    for (const DrawItem& item : cam.shadowCasters) {
        gl::GpuMesh* gpu = gl::PrepareMesh(*item.mesh, Owner(), token);
        // A mesh without a GPU copy or a submesh index past the end skips just this caster; the
        // others are still drawn.
        if (!gpu || item.submesh >= static_cast<int>(gpu->submeshes.size())) continue;
        const auto& r = gpu->submeshes[item.submesh];
        if (r.count == 0 || !LoadSkin(depthSkinned, depthBones, item)) continue;
        Uniform(depthModel, item.model);
        glBindVertexArray(gpu->vao);
        glDrawElements(GL_TRIANGLES, r.count, gpu->indexType, reinterpret_cast<const void*>(r.byteOffset));
        ++stats.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Returns to the picture being drawn, which inside RenderToImage is not the window. The
    // viewport is left at the map's size and is set again by RenderCamera.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo);
    shadowActive = true;
}

MeshProgram& GlRenderBackend::Impl::Use(ShaderKind kind, const FrameData& frame, const CameraView& cam) {
    MeshProgram& p = programs[static_cast<int>(kind)];
    UseProgram(p.id);
    // Uniforms live in the program, so after the first use in a camera pass only the per-item
    // values change, and Draw sets those.
    if (p.cameraStamp == cameraStamp) return p;
    p.cameraStamp = cameraStamp;
    const LightingState& L = frame.lighting;
    Uniform(p.view, cam.view);
    Uniform(p.projection, cam.projection);
    // Without an active shadow pass this may be an older matrix; Draw then turns shadowOn off for
    // each item.
    Uniform(p.shadowMatrix, shadowMatrix);
    glUniform1i(p.skyboxPass, 0);
    const Vec3 d = rmath::Normalize(L.lightDirection);
    glUniform3f(p.lightDir, d.x, d.y, d.z);
    if (L.hasLight)
        Uniform3(p.lightColor, L.lightColor);
    else
        glUniform3f(p.lightColor, 0, 0, 0);
    glUniform1i(p.ambientMode, L.ambientMode == AmbientMode::Trilight ? 1 : 0);
    Uniform3(p.ambientSky, L.ambientSky);
    Uniform3(p.ambientEquator, L.ambientEquator);
    Uniform3(p.ambientGround, L.ambientGround);
    // Mode 0 stands for no fog, whatever mode the lighting state names.
    glUniform1i(p.fogMode, L.fog ? static_cast<int>(L.fogMode) : 0);
    Uniform3(p.fogColor, L.fogColor);
    glUniform3f(p.fogParams, L.fogStart, L.fogEnd, L.fogDensity);
    glUniform1f(p.shadowStrength, L.shadowStrength);
    return p;
}

void GlRenderBackend::Impl::BindTexture(int unit, const Texture* t) {
    // White takes the place of a missing texture, so the sampler has something bound and a colour
    // multiplied by it is unchanged.
    const Texture& tex = t ? *t : *Texture::White();
    // The unit is selected before PrepareTexture because the bind below acts on the active unit.
    glActiveTexture(GL_TEXTURE0 + unit);
    const GLuint id = gl::PrepareTexture(tex, Owner(), token);
    // A changed count means something was uploaded, which can alter GL's bindings behind the
    // cache. Only then are the remembered names dropped.
    if (gl::g_uploadCount != uploadsSeen) {
        uploadsSeen = gl::g_uploadCount;
        ForgetBindings();
    }
    if (boundTexture[unit] != id) glBindTexture(GL_TEXTURE_2D, id), boundTexture[unit] = id;
}

// Expects p to be the program in use, as Use() leaves it. Items that cannot be drawn return before
// they are counted.
void GlRenderBackend::Impl::Draw(const DrawItem& item, MeshProgram& p, RenderStats& stats, bool skyboxPass) {
    gl::GpuMesh* gpu = gl::PrepareMesh(*item.mesh, Owner(), token);
    if (gl::g_uploadCount != uploadsSeen) {
        uploadsSeen = gl::g_uploadCount;
        ForgetBindings();
        // The uniforms below go to whichever program is current, so p is bound again once the
        // cache has been cleared.
        UseProgram(p.id);
    }
    if (!gpu || item.submesh >= static_cast<int>(gpu->submeshes.size())) return;
    const auto& range = gpu->submeshes[item.submesh];
    if (range.count == 0) return;
    if (!LoadSkin(p.skinned, p.bones, item)) return;
    const Material& m = *item.material;
    Uniform(p.model, item.model);
    // Both conditions are needed: the camera must have a finished shadow map and the item must
    // accept shadows.
    glUniform1i(p.shadowOn, shadowActive && item.receiveShadows ? 1 : 0);
    const auto nm = NormalMatrix(item.model);
    glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, nm.data());
    Uniform(p.color, m.color());
    const Vector2 scale = m.mainTextureScale();
    Vector2 offset = m.mainTextureOffset();
    if (m.shader == ShaderKind::Sky) {
        // Sky materials can shift their texture sideways through one float, added to the normal
        // offset.
        offset.x += m.GetFloat("_Offset");
        SkyUniforms(p, m);
    }
    glUniform4f(p.mainST, scale.x, scale.y, offset.x, offset.y);
    glUniform1f(p.fogScale, m.GetFloat("_FogScale", 1.0f));
    BindTexture(0, m.mainTexture().get());
    auto secondary = m.GetTexture("_SecondaryTex");
    // Written for each item, since the previous one may have had a second texture. Its scale, unit
    // and layer flag are set only when there is one.
    glUniform1i(p.hasSecondary, secondary ? 1 : 0);
    if (secondary) {
        const Vector2 s2 = m.GetTextureScale("_SecondaryTex"), o2 = m.GetTextureOffset("_SecondaryTex");
        glUniform4f(p.secondaryST, s2.x, s2.y, o2.x, o2.y);
        BindTexture(1, secondary.get());
        glUniform1i(p.layerByUV2, m.GetFloat("_LayerByUV2") != 0.0f ? 1 : 0);
    }
    // Part colours: a material that sets any of them masks them by the vertex colour's channels.
    static const char* const kParts[4] = {"_PartsColorR", "_PartsColorG", "_PartsColorB", "_PartsColorA"};
    bool hasParts = false;
    float parts[16];
    for (int i = 0; i < 4; ++i) {
        const auto it = m.colors().find(kParts[i]);
        hasParts |= it != m.colors().end();
        // A missing part colour becomes white. If just "_PartsColorG" is set, the second group of
        // four floats holds it and the other three are all ones.
        const Color c = it != m.colors().end() ? it->second : Color(1, 1, 1, 1);
        parts[i * 4 + 0] = c.r, parts[i * 4 + 1] = c.g, parts[i * 4 + 2] = c.b, parts[i * 4 + 3] = c.a;
    }
    glUniform1i(p.hasParts, hasParts ? 1 : 0);
    if (hasParts) glUniform4fv(p.parts, 4, parts);
    if (skyboxPass) glUniform1i(p.skyboxPass, 1);
    BindVao(gpu->vao);
    // A mirrored model reverses the winding of its triangles; swapping the front face keeps
    // culling from removing the visible side. It is restored right after the draw.
    if (item.mirrored) glFrontFace(GL_CCW);
    glDrawElements(GL_TRIANGLES, range.count, gpu->indexType,
                   reinterpret_cast<const void*>(range.byteOffset));
    if (item.mirrored) glFrontFace(GL_CW);
    // Use() resets this flag only once per camera, so it is cleared here, or later items with a
    // Sky material would be drawn as the skybox too.
    if (skyboxPass) glUniform1i(p.skyboxPass, 0);
    ++stats.drawCalls;
    // Three indices make a triangle: the sky cube's 36 add 12.
    stats.triangles += range.count / 3;
}

void GlRenderBackend::Impl::RenderCamera(const FrameData& frame, const CameraView& cam, RenderStats& stats) {
    // Raised before anything is drawn, so that programs reload their shared uniforms, including
    // the shadow matrix computed on the next line.
    ++cameraStamp;
    RenderShadows(frame, cam, stats);
    ForgetBindings();
    // Unit 2 is outside the cached pair, so draws that change textures leave the shadow map bound
    // for the whole pass.
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, shadowActive ? shadowTex : 0);

    glViewport(cam.viewportX, cam.viewportY, cam.viewportWidth, cam.viewportHeight);
    // glClear ignores the viewport but obeys the scissor box, so this limits the clear to the
    // camera's own part of the window and leaves earlier cameras' parts intact.
    glScissor(cam.viewportX, cam.viewportY, cam.viewportWidth, cam.viewportHeight);
    glEnable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // With other clear flags the mask stays 0 and the camera draws over what is already there. A
    // Depth clear keeps the colours but lets new items cover them.
    GLbitfield clear = 0;
    if (cam.clearFlags == CameraClearFlags::Skybox || cam.clearFlags == CameraClearFlags::SolidColor) {
        glClearColor(cam.background.r, cam.background.g, cam.background.b, cam.background.a);
        clear |= GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;
    } else if (cam.clearFlags == CameraClearFlags::Depth) {
        clear |= GL_DEPTH_BUFFER_BIT;
    }
    if (clear) glClear(clear);
    glDisable(GL_SCISSOR_TEST);

    glEnable(GL_DEPTH_TEST);
    // Accepting equal depths lets a fragment at the far limit pass against the cleared buffer.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // left-handed world: clockwise triangles face the viewer
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    // Opaque items come first and write depth, so the skybox and the transparent items are hidden
    // wherever something solid stands in front.
    for (const DrawItem& item : cam.opaque) {
        if (item.doubleSided) glDisable(GL_CULL_FACE);
        Draw(item, Use(item.material->shader, frame, cam), stats);
        if (item.doubleSided) glEnable(GL_CULL_FACE);
    }

    if (cam.clearFlags == CameraClearFlags::Skybox && cam.skybox) {
        // The sky is tested against depth but does not write it, so it cannot hide the transparent
        // items drawn next.
        glDepthMask(GL_FALSE);
        // The camera sits inside the cube and sees its faces from within.
        glDisable(GL_CULL_FACE);
        DrawItem sky;
        sky.mesh = &skyCube;
        sky.material = cam.skybox;
        // Centred on the camera without rotation, so moving never brings a wall of the cube
        // closer.
        sky.model = rmath::TRS(cam.position, 0, 0, 0, 1, {1, 1, 1});
        Draw(sky, Use(ShaderKind::Sky, frame, cam), stats, true);
        glEnable(GL_CULL_FACE);
    }

    glEnable(GL_BLEND);
    // Alpha has its own factors so that blending does not thin the target: alpha 0.5 over 1 gives
    // 0.5 + 0.5 = 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent items do not write depth, so they do not block each other; they blend in the
    // order of the list.
    glDepthMask(GL_FALSE);
    for (const DrawItem& item : cam.transparent) {
        if (item.doubleSided || item.material->shader == ShaderKind::Particle)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        Draw(item, Use(item.material->shader, frame, cam), stats);
    }
    // Later passes and clears need depth writing, so it is switched back on.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

void GlRenderBackend::Impl::RenderOverlay(const FrameData& frame, const OverlayBatch& batch,
                                          RenderStats& stats) {
    // Besides saving work, this avoids handing empty arrays to the buffer uploads.
    if (batch.commands.empty() || batch.vertices.empty() || batch.indices.empty()) return;
    ForgetBindings();
    // Overlays use the whole frame, whereas the last camera may have left a smaller viewport.
    glViewport(0, 0, frame.width, frame.height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(overlayProgram);
    glUniform2f(overlayScreen, static_cast<float>(frame.width), static_cast<float>(frame.height));
    glBindVertexArray(overlayVao);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo);
    const size_t vb = batch.vertices.size() * sizeof(OverlayVertex);
    // Storage grows to twice the need and never shrinks: 1000 bytes allocate 2000, and later
    // batches up to that size only replace the contents.
    if (vb > overlayVboBytes) {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vb * 2), nullptr, GL_STREAM_DRAW);
        overlayVboBytes = vb * 2;
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vb), batch.vertices.data());
    const size_t ib = batch.indices.size() * sizeof(uint32_t);
    if (ib > overlayEboBytes) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(ib * 2), nullptr, GL_STREAM_DRAW);
        overlayEboBytes = ib * 2;
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(ib), batch.indices.data());
    const uint32_t indexCount = static_cast<uint32_t>(batch.indices.size());
    for (const OverlayCommand& cmd : batch.commands) {
        // Ranges are cut to the indices present: first 90, count 30 out of 100 draws 10. Testing
        // the start first also keeps the unsigned subtraction below from wrapping.
        if (cmd.firstIndex >= indexCount || cmd.indexCount == 0) continue;
        const uint32_t count = std::min(cmd.indexCount, indexCount - cmd.firstIndex);
        if (cmd.hasClip) {
            glEnable(GL_SCISSOR_TEST);
            // The origin is rounded down and the size up: x 10.6 with width 20.2 gives 10 and 21.
            // A negative size becomes 0, since glScissor rejects it, and nothing is drawn.
            const int x = static_cast<int>(std::floor(cmd.clip.x)),
                      y = static_cast<int>(std::floor(cmd.clip.y));
            glScissor(x, y, std::max(0, static_cast<int>(std::ceil(cmd.clip.width))),
                      std::max(0, static_cast<int>(std::ceil(cmd.clip.height))));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        const Texture& tex = cmd.texture ? *cmd.texture : *Texture::White();
        // Prepared and bound directly; the cache was emptied at the start and is not filled here,
        // so it claims nothing false afterwards.
        glBindTexture(GL_TEXTURE_2D, gl::PrepareTexture(tex, Owner(), token));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(cmd.firstIndex) * 4));
        ++stats.overlayDrawCalls;
    }
    glDisable(GL_SCISSOR_TEST);
    // Unbound so that a later index buffer binding does not replace the one stored in overlayVao.
    glBindVertexArray(0);
}

GlRenderBackend::GlRenderBackend() : impl_(std::make_unique<Impl>()) {
    // ok() relies on error being non-empty after a failure, so a failure without a log gets a
    // general message.
    if (!impl_->Init() && impl_->error.empty()) impl_->error = "GL initialisation failed";
}

GlRenderBackend::~GlRenderBackend() {
    Impl& i = *impl_;
    for (auto& p : i.programs)
        if (p.id) glDeleteProgram(p.id);
    if (i.depthProgram) glDeleteProgram(i.depthProgram);
    if (i.overlayProgram) glDeleteProgram(i.overlayProgram);
    // Names that were never created are 0, which these delete calls ignore, so a backend whose
    // Init stopped early is handled as well.
    glDeleteVertexArrays(1, &i.overlayVao);
    glDeleteBuffers(1, &i.overlayVbo);
    glDeleteBuffers(1, &i.overlayEbo);
    if (i.shadowFbo) glDeleteFramebuffers(1, &i.shadowFbo);
    if (i.shadowTex) glDeleteTextures(1, &i.shadowTex);
    // Released while the token still exists; once the token is gone, GPU copies no longer free
    // their GL objects.
    i.skyCube.gpu.reset();
    i.token.reset();  // copies still held by assets are dropped without GL calls from now on
}

bool GlRenderBackend::ok() const {
    return impl_->error.empty();
}
const std::string& GlRenderBackend::error() const {
    return impl_->error;
}

std::string GlRenderBackend::DeviceDescription() const {
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // glGetString returns null when it fails, and a std::string must not be built from null.
    return std::string(r ? r : "?") + " / " + (v ? v : "?");
}

void GlRenderBackend::RenderFrame(const FrameData& frame) {
    // Reset before the check, so a backend that failed reports zero counts.
    stats_ = {};
    if (!ok()) return;
    if (frame.cameras.empty()) {  // nothing looks at the scene: black, as with no camera at all
        glViewport(0, 0, frame.width, frame.height);
        glClearColor(0, 0, 0, 1);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // Cameras draw in the order given, so a later one covers an earlier one where their parts of
    // the window overlap.
    for (const CameraView& cam : frame.cameras)
        impl_->RenderCamera(frame, cam, stats_);
    if (frame.overlays)
        for (const OverlayBatch* b : *frame.overlays)
            impl_->RenderOverlay(frame, *b, stats_);
}

// Draws the frame into temporary storage and reads it back, leaving the caller's framebuffer bound
// as before. rgba receives rows from the bottom up, and stats_ keeps the numbers of the last
// RenderFrame.
bool GlRenderBackend::RenderToImage(const FrameData& frame, std::vector<uint8_t>& rgba) {
    if (!ok() || frame.width <= 0 || frame.height <= 0) return false;
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, frame.width, frame.height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT32F, frame.width, frame.height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool drawn = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (drawn) {
        // RenderShadows binds targetFbo when it finishes; without this the rest of the picture
        // would go to the window.
        impl_->targetFbo = fbo;
        RenderStats stats;
        for (const CameraView& cam : frame.cameras)
            impl_->RenderCamera(frame, cam, stats);
        if (frame.overlays)
            for (const OverlayBatch* b : *frame.overlays)
                impl_->RenderOverlay(frame, *b, stats);
        // Must happen while fbo is still bound, as the pixels vanish with the renderbuffers below.
        drawn = ReadFramebuffer(frame.width, frame.height, rgba);
    }
    // Runs on failure too, so later frames go to the window again and the temporary objects are
    // freed.
    impl_->targetFbo = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    impl_->ForgetBindings();
    return drawn;
}

// Reads from the framebuffer now bound. Rows arrive bottom first, four bytes per pixel without
// padding.
bool ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgba) {
    if (width <= 0 || height <= 0) return false;
    // The cast makes the multiplication run in size_t, so large pictures do not overflow int. A
    // 1920 x 1080 picture takes 8,294,400 bytes.
    rgba.assign(static_cast<size_t>(width) * height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return glGetError() == GL_NO_ERROR;
}

// Returns false with a message in error, which may be null, if reading or writing fails.
bool WriteFramebufferPNG(const std::string& path, int width, int height, std::string* error) {
    std::vector<uint8_t> rgba;
    if (!ReadFramebuffer(width, height, rgba)) {
        if (error) *error = "glReadPixels failed";
        return false;
    }
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> flipped(rgba.size());  // GL's first row is the bottom one
    for (int y = 0; y < height; ++y)
        std::memcpy(flipped.data() + y * row, rgba.data() + (height - 1 - y) * row, row);
    // Alpha is every fourth byte, starting at 3. Left as drawn, it could make parts of the PNG
    // see-through.
    for (size_t i = 3; i < flipped.size(); i += 4)
        flipped[i] = 255;  // the window is opaque
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row))) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
