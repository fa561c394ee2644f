/*
 * Measures the size of an object and reads road records from JSON, adjusting their scales once the
 * fields are in. The two jobs share no state.
 */
#include "construction/authoring/road_creator.h"

#include <cmath>

#include "engine/base/bounds.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/record_fields.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

// The box starts as a unit cube and can only grow, so an object without mesh renderers gives (1,
// 1, 1). A renderer reaching from 0 to 4 in x, seen from the object's position, gives 4.5, because
// the cube already covers -0.5 to 0.5.
engine::Vector3 RoadCreator::GetBounds(const engine::SceneObject& object) {
    engine::Bounds box(object.transform().Position(), engine::Vector3::one());
    for (const engine::MeshRenderer* renderer : object.GetComponentsInChildren<engine::MeshRenderer>(true))
        box.Encapsulate(renderer->bounds());
    return box.Size();
}

namespace engine {

bool FieldTraits<RoadCreator::RoadObject>::Read(RoadCreator::RoadObject& v, const nlohmann::json& j,
                                                ReadContext& ctx) {
    using R = RoadCreator::RoadObject;
    if (!ReadRecord(v, j, ctx, Member("Template", &R::Template), Member("Offset", &R::Offset),
                    Member("LocalOffset", &R::LocalOffset), Member("TemplateScalesX", &R::TemplateScalesX),
                    Member("TemplateScalesY", &R::TemplateScalesY), Member("TemplateScalesZ", &R::TemplateScalesZ),
                    Member("DistanceBetweenTemplates", &R::DistanceBetweenTemplates),
                    Member("YRotation", &R::YRotation), Member("XRotation", &R::XRotation),
                    Member("IgnoreSplineRotation", &R::IgnoreSplineRotation), Member("IsFallable", &R::IsFallable)))
        return false;
    // Records stored before the scales existed hold zeros.
    if (std::fabs(v.TemplateScalesX) < 0.001f) v.TemplateScalesX = v.TemplateScalesY = v.TemplateScalesZ = 1.0f;
    // X alone decides the reset above: scales of 0, 2, 3 come back as 1, 1, 1, while 2, 0, 3 stay
    // as stored.
    return true;
}

}  // namespace engine

REFLECT(RoadCreator, FIELD(CreateRoad), FIELD(Objects), FIELD(Curve), FIELD(XScale), FIELD(YScale),
        FIELD(LevelPathStart01), FIELD(LevelPathEnd01));
