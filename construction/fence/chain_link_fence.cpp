/*
 * Builds a fence as child objects: one flat textured panel and, if asked for, box-shaped tubes
 * beside it. Enabling the component runs CreateFence, which removes the old children, makes the
 * panel and calls SpawnCube for each tube. Every mesh made is also kept in _createdMeshes, so that
 * disabling can empty them. The layout is computed in world space from the transform's position
 * and axes.
 */
#include "construction/fence/chain_link_fence.h"

#include "construction/box_beam.h"
#include "construction/messi.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr uint32_t kPanelTriangles[] = {0, 2, 1, 2, 3, 1};

}  // namespace

void ChainLinkFence::OnEnable() {
    CreateFence();
    isCreated_ = true;
}

void ChainLinkFence::OnDisable() {
    for (auto it = _createdMeshes.rbegin(); it != _createdMeshes.rend(); ++it)
        if (*it) (*it)->Clear();
}

// Prefers the catalogue already attached to the template reference and otherwise loads it by path,
// keeping it in rampData_ so later poles reuse it. Returns null when there is no catalogue or the
// index lies beyond its list.
std::shared_ptr<engine::Material> ChainLinkFence::PoleMaterialOfCatalogue() {
    const RampData* data = RampDataTemplate.asset.get();
    if (data == nullptr) {
        if (!rampData_) rampData_ = RampData::Load(RampDataTemplate.path);
        data = rampData_.get();
    }
    // OverrideMaterial has no material of its own here: it is entry 0 of the catalogue.
    if (data == nullptr) return nullptr;
    const auto at = static_cast<std::size_t>(PoleMaterial);
    return at < data->Materials.size() ? data->Materials[at] : nullptr;
}

void ChainLinkFence::CreateFence() {
    // Counts down because each removal shortens the child list. All children go, including any
    // that were not made here.
    for (int i = transform().ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(transform().GetChild(i)->gameObject());
    _createdMeshes.clear();

    const Vector3 p = transform().Position(), r = transform().Right(), u = transform().Up(),
                  f = transform().Forward();
    auto panel = std::make_shared<engine::Mesh>();
    panel->name = "Fence";
    // Near bottom, far bottom, near top, far top, as world positions; the triangles share the
    // diagonal from 1 to 2.
    panel->SetVertices({p, p + f * Length, p + u * Height, p + f * Length + u * Height});
    panel->SetTriangles(std::vector<uint32_t>(std::begin(kPanelTriangles), std::end(kPanelTriangles)));
    // The texture repeats by size: a length of 10 with a tiling of 2 runs from 0 to 20.
    panel->SetUVs({Vector2(0, 0), Vector2(Length * Tiling, 0), Vector2(0, Tiling * Height),
                   Vector2(Length * Tiling, Tiling * Height)});
    _createdMeshes.push_back(panel);
    engine::SceneObject& fence = engine::CreateObject("Fence", gameObject().scene());
    fence.transform().SetParent(&transform(), true);
    auto& renderer = fence.AddComponent<engine::MeshRenderer>();
    renderer.mesh = panel;
    renderer.SetSharedMaterial(FenceMaterial);

    if (!CreatePoles) return;
    // Moves the tubes to one side of the panel. At a width of 0.1 their centre is 0.11 away,
    // leaving a gap of 0.06 to the near face.
    const Vector3 base = p - r * (PoleWidth + 0.01f);
    // All tubes run within the fence plane, so the sideways axis is never parallel to one and is a
    // valid up direction for its rotation.
    auto tube = [&](Vector3 a, Vector3 b) { SpawnCube(a, b, -r, PoleWidth, PoleWidth); };
    const Vector3 top = u * Height, along = f * Length;
    if (CreateTopPole) tube(base + top, base + top + along);
    if (CreateBottomPole) tube(base, base + along);
    // Each bay gets two crossing diagonals: a length of 12 with 4 crosses makes bays of 3 and 8
    // tubes. Upright posts are left out in this mode.
    if (CreateCrossPoles) {
        const float bays = static_cast<float>(NumberOfCrosses);
        for (int i = 0; i < NumberOfCrosses; ++i) {
            const Vector3 a = base + along * (static_cast<float>(i) / bays);
            const Vector3 b = base + along * (static_cast<float>(i + 1) / bays);
            tube(a, b + top);
            tube(a + top, b);
        }
        return;
    }
    const Vector3 post = u * (Height + ExtraPoleHeight);
    if (NumberOfPoles >= 1) tube(base, base + post);
    if (NumberOfPoles >= 2) tube(base + along, base + along + post);
    // Fills in between the two end posts: 5 poles put these at 1/4, 2/4 and 3/4. With 2 or fewer
    // the loop does not run, so the divisor is at least 2.
    for (int k = 1; k <= NumberOfPoles - 2; ++k) {
        const Vector3 at = base + along * (static_cast<float>(k) / static_cast<float>(NumberOfPoles - 1));
        tube(at, at + post);
    }
}

// Models the tube along its own z axis from the origin, then places and turns the object, so the
// mesh depends only on the tube's length and section.
engine::SceneObject& ChainLinkFence::SpawnCube(Vector3 start, Vector3 end, Vector3 upDirection, float xScale,
                                               float yScale, bool drawEnds, float uvScale) {
    Messi box;
    AppendBoxBeam(box, Vector3::zero(), Vector3(0, 0, (end - start).Magnitude()), Vector3::up(), xScale,
                  yScale, drawEnds, uvScale);
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Pole";
    mesh->SetVertices(box.Vertices);
    mesh->SetTriangles(std::vector<uint32_t>(box.Tris.begin(), box.Tris.end()));
    mesh->SetUVs(box.UVs);
    mesh->RecalculateNormals();
    // Tangents are derived from normals and texture coordinates, so both must be in place first.
    mesh->RecalculateTangents();
    mesh->RecalculateBounds();
    _createdMeshes.push_back(mesh);

    engine::SceneObject& pole = engine::CreateObject("Pole", gameObject().scene());
    auto& renderer = pole.AddComponent<engine::MeshRenderer>();
    renderer.mesh = mesh;
    renderer.SetSharedMaterial(PoleMaterialOfCatalogue());
    pole.transform().SetParent(&transform(), true);
    // Set after parenting, as a world pose, because start and end are world positions.
    pole.transform().SetPositionAndRotation(start,
                                            engine::Quaternion::LookRotation(end - start, upDirection));
    return pole;
}

REFLECT(ChainLinkFence, FIELD(RampDataTemplate), FIELD(FenceMaterial), FIELD(Length), FIELD(Height),
        FIELD(Tiling), FIELD(CreatePoles), FIELD(CreateTopPole), FIELD(CreateBottomPole),
        FIELD(CreateCrossPoles), FIELD(NumberOfPoles), FIELD(NumberOfCrosses), FIELD(PoleWidth),
        FIELD(ExtraPoleHeight), FIELD(PoleMaterial));
