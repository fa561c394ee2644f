/*
 * Helpers for scattering decorations, called by SpawnDecorations. A run clears the children, then
 * for each attempt draws a kind by weight, measures the copy made from it and compares it with
 * those already placed. The spawner's own children are the placed decorations, so nothing else
 * should be kept under it.
 */
#include "construction/authoring/decoration_spawner.h"

#include <algorithm>

#include "core/helpers/extension_methods.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/record_fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

// Walks the running sum of the weights until it passes a random share of the total. With weights 1
// and 3 and a random value of 0.5, r is 2: the sum 1 does not pass it, 4 does, and index 1 is
// returned.
int DecorationSpawner::GetWeightedIndex() const {
    float total = 0.0f;
    for (const Decoration& d : Decorations)
        total += d.Weight;
    const float r = engine::Random::Value() * total;
    float sum = 0.0f;
    for (std::size_t i = 0; i < Decorations.size(); ++i) {
        sum += Decorations[i].Weight;
        // Strictly greater, so a kind of weight 0 is not picked here even when r is 0.
        if (sum > r) return static_cast<int>(i);
    }
    // Reached when r equals the full sum. An empty list gives -1, so callers must refuse it first.
    return static_cast<int>(Decorations.size()) - 1;
}

// Sizes are added in full, not halved: 2 and 3 need a distance of at least 5, and exactly 5 is
// accepted. The two lists are parallel, one entry per placed decoration.
bool DecorationSpawner::IsTooClose(engine::Vector3 position, float size, const std::vector<engine::Vector3>& points,
                                   const std::vector<float>& sizes) {
    for (std::size_t i = 0; i < points.size() && i < sizes.size(); ++i) {
        if (ExtensionMehtods::DistanceIgnoreY(position, points[i]) < sizes[i] + size) return true;
    }
    return false;
}

// The largest x or z extent of a single renderer, not of all of them together. Height is left out,
// since spacing concerns the ground. With no renderer the size is 0.
float DecorationSpawner::GetItemSize(const engine::SceneObject& object) {
    const std::vector<engine::Renderer*> renderers = object.GetComponentsInChildren<engine::Renderer>(true);
    if (renderers.empty()) {
        engine::Log::Error("what r u doing?");
        return 0.0f;
    }
    float size = 0.0f;
    for (const engine::Renderer* renderer : renderers) {
        const engine::Vector3 extent = renderer->bounds().Size();
        size = std::max({size, extent.x, extent.z});
    }
    return size;
}

void DecorationSpawner::ClearChildren() {
    engine::Transform& self = transform();
    // Backwards, because each destroyed child shifts the ones after it.
    for (int i = self.ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(&self.GetChild(i)->gameObject());
}

namespace engine {

bool FieldTraits<DecorationSpawner::Decoration>::Read(DecorationSpawner::Decoration& v, const nlohmann::json& j,
                                                      ReadContext& ctx) {
    using D = DecorationSpawner::Decoration;
    return ReadRecord(v, j, ctx, Member("Template", &D::Template), Member("IsTemplateSet", &D::IsTemplateSet),
                      Member("Weight", &D::Weight), Member("MinX", &D::MinX), Member("MaxX", &D::MaxX),
                      Member("SnapOnGroundNormal", &D::SnapOnGroundNormal),
                      Member("RandomizeRotation", &D::RandomizeRotation), Member("MinRotation", &D::MinRotation),
                      Member("MaxRotation", &D::MaxRotation), Member("RandomizeScale", &D::RandomizeScale),
                      Member("MinScale", &D::MinScale), Member("MaxScale", &D::MaxScale),
                      Member("SpawnOnForeground", &D::SpawnOnForeground),
                      Member("ForegroundMinX", &D::ForegroundMinX), Member("ForegroundMaxX", &D::ForegroundMaxX),
                      Member("ForegroundPercentage01", &D::ForegroundPercentage01));
}

}  // namespace engine

// SpawnedIndices is not among the saved fields; it describes the latest run.
REFLECT(DecorationSpawner, FIELD(Decorations), FIELD(DecorationCount), FIELD(CreateOnlyOnTerrain));
