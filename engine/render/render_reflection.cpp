// What content may set on the render components. Field names are those of the C++ members except where a
// private member is given its public name.
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/line_renderer.h"
#include "engine/render/lod_group.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_fields.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

#define NAMED_FIELD(member, name) ::engine::detail::MakeField<&ReflType::member>(name)

REFLECT(Renderer, NAMED_FIELD(enabled_, "enabled"), NAMED_FIELD(materials_, "materials"), FIELD(castShadows),
        FIELD(receiveShadows), FIELD(sortingOrder));
REFLECT(MeshRenderer, BASE(Renderer), FIELD(mesh));
REFLECT(SkinnedMeshRenderer, BASE(Renderer), FIELD(sharedMesh), FIELD(bones), FIELD(rootBone));
REFLECT(LineRenderer, BASE(Renderer), NAMED_FIELD(positions_, "positions"), FIELD(useWorldSpace), FIELD(loop),
        FIELD(startWidth), FIELD(endWidth), FIELD(startColor), FIELD(endColor));
REFLECT(TrailRenderer, BASE(Renderer), FIELD(time), FIELD(minVertexDistance), FIELD(startWidth),
        FIELD(endWidth), FIELD(startColor), FIELD(endColor), FIELD(emitting), METHOD(Clear));
REFLECT(SpriteRenderer, BASE(Renderer), FIELD(sprite), FIELD(color), FIELD(flipX), FIELD(flipY),
        FIELD(faceCamera));
REFLECT(ParticleSystem, BASE(Renderer), FIELD(main), FIELD(emission), FIELD(shape), FIELD(colorOverLifetime),
        FIELD(sizeOverLifetime));
REFLECT(Light, NAMED_FIELD(enabled_, "enabled"), FIELD(color), FIELD(intensity), FIELD(shadows),
        FIELD(shadowStrength));
REFLECT(Camera, NAMED_FIELD(enabled_, "enabled"), FIELD(fieldOfView), FIELD(nearClipPlane),
        FIELD(farClipPlane), FIELD(clearFlags), FIELD(backgroundColor), FIELD(depth), FIELD(cullingMask));
REFLECT(LODGroup, FIELD(lods), FIELD(size), FIELD(localReferencePoint), FIELD(enabled));

#undef NAMED_FIELD

// Referenced by RenderSystem so that linking the render system links these registrations too.
void LinkRenderReflection() {}

}  // namespace engine
