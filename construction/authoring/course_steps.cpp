/*
 * Turns positions along a LevelCourse into a trail strip, road copies and scattered decorations.
 * The three functions share one pattern: check all settings and load the templates needed, clear
 * the earlier result, then sample the course and place things. A refusal therefore leaves the
 * earlier result standing. The trail and the decorations find their height by casting down to the
 * ground, while the road follows the course itself. Road copies and decorations are also appended
 * to placed, which is not emptied here.
 */
#include "construction/authoring/course_steps.h"

#include <cmath>
#include <optional>

#include "construction/authoring/decoration_spawner.h"
#include "construction/authoring/level_course.h"
#include "construction/authoring/level_trail_creator.h"
#include "construction/authoring/road_creator.h"
#include "engine/base/log.h"
#include "engine/base/quaternion.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

// Looked up by name among the components of the ground that was hit and its parents, so it must
// match the type's name.
constexpr const char* kTerrainType = "TerrainCreator";
// A trail follows the ground it found last: rays start this far above it, so a ceiling overhead is missed.
constexpr float kTrailRayAbove = 3.0f;
constexpr float kTrailRayDepth = 20.0f;
// Decorations land at random places with no earlier ground height to follow, so their rays start
// much higher than the trail's and reach further.
constexpr float kDecorationRayAbove = 30.0f;
constexpr float kDecorationRayDepth = 60.0f;
// Limits both the copies of a road object and DecorationCount. The error texts spell out 10000 and
// must change along with it.
constexpr int kMaxCopies = 10000;

bool Fail(std::string* error, const std::string& why) {
    engine::Log::Error(why);
    if (error != nullptr) *error = why;
    return false;
}

// Has to run before range tests, because a NaN makes each comparison false and would slip through
// a test such as LevelPathStart01 < 0.
bool Finite(std::initializer_list<float> values) {
    for (float v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// Finds the holder by name, so repeated runs use the same one instead of adding another.
engine::Transform& CreatedStuffOf(engine::Component& owner) {
    engine::Transform& self = owner.transform();
    if (engine::Transform* holder = self.Find("CreatedStuff")) return *holder;
    engine::SceneObject& holder = engine::CreateObject("CreatedStuff", owner.gameObject().scene());
    holder.transform().SetParent(&self, false);
    return holder.transform();
}

}  // namespace

// Keeps a strip open while steps are drawable: UpdateMesh extends it and CreateMesh closes it, so
// a gap in the ground or the path splits the trail into separate meshes.
bool LayTrail(LevelTrailCreator& trail, const LevelCourse& course, std::string* error) {
    if (!trail.CreatedStuffParent) return Fail(error, "LevelTrailCreator: CreatedStuffParent is not set");
    if (!Finite({trail.Width, trail.AboveGroundAmount}) || trail.Width <= 0.0f)
        return Fail(error, "LevelTrailCreator: Width must be a number above 0");
    for (std::size_t i = 0; i < trail.TogglePositions01.size(); ++i) {
        const float t = trail.TogglePositions01[i];
        // Equal neighbours are allowed; 0.2, 0.2, 0.5 passes and 0.5, 0.2 does not.
        if (!std::isfinite(t) || (i > 0 && t < trail.TogglePositions01[i - 1]))
            return Fail(error, "LevelTrailCreator: TogglePositions01 must be ascending numbers");
    }
    trail.Create();
    // The course's own height serves as the first guess, until a ray finds real ground.
    float groundY = course.AtDistance(0.0f).position.y;
    const int steps = static_cast<int>(std::floor(course.Length() / kTrailStep));
    // One extra round puts a step on the exact end of the course. A length of 10.1 gives steps =
    // 40: rounds 0 to 40 cover 0 to 10.0 and round 41 takes 10.1.
    for (int i = 0; i <= steps + 1; ++i) {
        const float distance = i <= steps ? static_cast<float>(i) * kTrailStep : course.Length();
        const LevelCourse::Sample s = course.AtDistance(distance);
        Vector3 probe = s.position;
        probe.y = groundY;
        const std::optional<engine::RaycastHit> hit = GroundBelow(probe, kTrailRayAbove, kTrailRayDepth);
        // Updated even where nothing is drawn, so the height keeps following the ground through a
        // switched-off stretch. A miss keeps the last height.
        if (hit) groundY = hit->point.y;
        const bool drawable = hit && hit->collider != nullptr && trail.IsPathOn(s.progress01) &&
                              !(trail.DontDrawOnRamps && LevelTrailCreator::IsRamp(*hit->collider)) &&
                              !(trail.DrawOnlyOnTerrain && !HasComponentInParents(*hit->collider, kTerrainType));
        if (!drawable) {
            trail.CreateMesh();
            continue;
        }
        // The cross product is at right angles to both the ground's normal and the course, so the
        // strip lies flat on sloping ground. Normalizing first makes its length exactly Width.
        const Vector3 right = Vector3::Cross(hit->normal, s.forward).Normalized() * trail.Width;
        trail.UpdateMesh(hit->point, hit->normal, right);
    }
    trail.CreateMesh();
    return true;
}

// Sets copies at even distances for one road object after another. The copies belong to the holder
// and are destroyed by the next run, so pointers kept in placed from an earlier run must not be
// used after it.
bool LayRoad(RoadCreator& road, const LevelCourse& course, std::vector<PlacedTemplate>& placed, std::string* error) {
    if (!Finite({road.XScale, road.YScale, road.LevelPathStart01, road.LevelPathEnd01}))
        return Fail(error, "RoadCreator: XScale, YScale and the path range must be numbers");
    if (road.LevelPathStart01 < 0.0f || road.LevelPathEnd01 > 1.0f || road.LevelPathStart01 > road.LevelPathEnd01)
        return Fail(error, "RoadCreator: the path range must lie within 0 ... 1, start first");
    if (!road.Curve.empty() && road.XScale == 0.0f) return Fail(error, "RoadCreator: XScale must not be 0");
    const float start = road.LevelPathStart01 * course.Length();
    const float end = road.LevelPathEnd01 * course.Length();
    std::vector<const engine::Template*> templates;
    for (const RoadCreator::RoadObject& o : road.GetRoadObjects()) {
        if (!Finite({o.DistanceBetweenTemplates, o.XRotation, o.YRotation, o.TemplateScalesX, o.TemplateScalesY,
                     o.TemplateScalesZ, o.Offset.x, o.Offset.y, o.Offset.z, o.LocalOffset.x, o.LocalOffset.y,
                     o.LocalOffset.z}))
            return Fail(error, "RoadCreator: a road object's settings must be numbers");
        // Written as a negated test so that zero and negative spacings are both refused; either
        // would keep the placing loop from ever passing the end.
        if (!(o.DistanceBetweenTemplates > 0.0f) || (end - start) / o.DistanceBetweenTemplates > kMaxCopies)
            return Fail(error, "RoadCreator: DistanceBetweenTemplates must be above 0 and give at most 10000 copies");
        const engine::Template* t = o.Template.empty() ? nullptr : engine::LoadTemplate(o.Template);
        // With CreateRoad off a missing template is no error, since the function returns before
        // using it.
        if (road.CreateRoad && t == nullptr)
            return Fail(error, "RoadCreator: the road object template '" + o.Template + "' cannot be loaded");
        // Read again below with the index of road.Objects, so GetRoadObjects must give the same
        // objects in the same order.
        templates.push_back(t);
    }
    engine::Transform& holder = CreatedStuffOf(road);
    for (int i = holder.ChildCount() - 1; i >= 0; --i)
        engine::DestroyImmediate(&holder.GetChild(i)->gameObject());
    // Comes after the clearing, so switching CreateRoad off removes the old road and counts as
    // success.
    if (!road.CreateRoad) return true;
    for (std::size_t k = 0; k < road.Objects.size(); ++k) {
        const RoadCreator::RoadObject& o = road.Objects[k];
        for (int n = 0;; ++n) {
            // Computed from n each time rather than summed up, so rounding errors do not build up.
            // From 0 to 10 with a spacing of 4 the copies stand at 0, 4 and 8.
            const float distance = start + static_cast<float>(n) * o.DistanceBetweenTemplates;
            if (distance > end) break;
            const LevelCourse::Sample s = course.AtDistance(distance);
            const Quaternion basis =
                o.IgnoreSplineRotation ? Quaternion::identity() : Quaternion::LookRotation(s.forward);
            // The curve is read by the distance from the road's start: with XScale 10 and YScale
            // 2, a copy 5 units in reads the curve at 0.5, and a value of 0.3 there lifts it by
            // 0.6.
            const float lift = road.Curve.empty() ? 0.0f : road.Curve.Evaluate((distance - start) / road.XScale) * road.YScale;
            // Offset stays in world axes, while LocalOffset turns with the course unless
            // IgnoreSplineRotation is set.
            const Vector3 position = s.position + o.Offset + basis * o.LocalOffset + Vector3::up() * lift;
            const Quaternion rotation = basis * Quaternion::Euler(o.XRotation, o.YRotation, 0.0f);
            engine::SceneObject& copy = engine::Instantiate(*templates[k], position, rotation, &holder);
            // Multiplies the scale the template brings along instead of replacing it.
            copy.transform().SetLocalScale(
                Vector3::Scale(copy.transform().LocalScale(), {o.TemplateScalesX, o.TemplateScalesY, o.TemplateScalesZ}));
            placed.push_back({&copy, o.Template});
        }
    }
    return true;
}

// DecorationCount is a number of attempts, not a promised result: rejected attempts are not
// repeated.
bool SpawnDecorations(DecorationSpawner& spawner, const LevelCourse& course, std::vector<PlacedTemplate>& placed,
                      std::string* error) {
    if (spawner.Decorations.empty()) return Fail(error, "DecorationSpawner: Decorations is empty");
    if (spawner.DecorationCount < 0 || spawner.DecorationCount > kMaxCopies)
        return Fail(error, "DecorationSpawner: DecorationCount must be 0 ... 10000");
    float total = 0.0f;
    std::vector<const engine::Template*> templates;
    for (const DecorationSpawner::Decoration& d : spawner.Decorations) {
        if (!Finite({d.Weight, d.MinX, d.MaxX, d.MinRotation, d.MaxRotation, d.MinScale, d.MaxScale, d.ForegroundMinX,
                     d.ForegroundMaxX, d.ForegroundPercentage01}) ||
            d.Weight < 0.0f)
            return Fail(error, "DecorationSpawner: a decoration's settings must be numbers, its weight at least 0");
        total += d.Weight;
        // A kind without a template stays in the draw as a blank. With weights 1 for a set kind
        // and 3 for an unset one, about three quarters of the attempts place nothing.
        const engine::Template* t = d.IsTemplateSet ? engine::LoadTemplate(d.Template) : nullptr;
        if (d.IsTemplateSet && t == nullptr)
            return Fail(error, "DecorationSpawner: the decoration template '" + d.Template + "' cannot be loaded");
        templates.push_back(t);
    }
    // With a total of 0, GetWeightedIndex would return the last kind every time.
    if (!(total > 0.0f)) return Fail(error, "DecorationSpawner: the weights add up to nothing");

    spawner.ClearChildren();
    // Holds one kind index per decoration that stays, so it is emptied along with the children.
    spawner.SpawnedIndices().clear();
    std::vector<Vector3> points;
    std::vector<float> sizes;
    for (int attempt = 0; attempt < spawner.DecorationCount; ++attempt) {
        const int index = spawner.GetWeightedIndex();
        const DecorationSpawner::Decoration& d = spawner.Decorations[static_cast<std::size_t>(index)];
        const engine::Template* original = templates[static_cast<std::size_t>(index)];
        if (original == nullptr) continue;
        const LevelCourse::Sample s = course.AtProgress(engine::Random::Value());
        const bool foreground = d.SpawnOnForeground && engine::Random::Value() < d.ForegroundPercentage01;
        // The camera rides on the course's right: the foreground is that side, the background the other.
        const float across = foreground ? engine::Random::Range(d.ForegroundMinX, d.ForegroundMaxX)
                                        : -engine::Random::Range(d.MinX, d.MaxX);
        const float yaw = d.RandomizeRotation ? engine::Random::Range(d.MinRotation, d.MaxRotation) : 0.0f;
        const float scale = d.RandomizeScale ? engine::Random::Range(d.MinScale, d.MaxScale) : 1.0f;
        const std::optional<engine::RaycastHit> hit =
            GroundBelow(s.position + s.right * across, kDecorationRayAbove, kDecorationRayDepth);
        if (!hit || hit->collider == nullptr) continue;
        if (spawner.CreateOnlyOnTerrain && !HasComponentInParents(*hit->collider, kTerrainType)) continue;
        Quaternion rotation = Quaternion::Euler(0.0f, yaw, 0.0f);
        // The yaw is applied first and the tilt onto the normal second, so the decoration turns
        // about its own upright axis on a slope.
        if (d.SnapOnGroundNormal) rotation = Quaternion::FromToRotation(Vector3::up(), hit->normal) * rotation;
        engine::SceneObject& copy = engine::Instantiate(*original, hit->point, rotation, &spawner.transform());
        copy.transform().SetLocalScale(copy.transform().LocalScale() * scale);
        // Measured on the live copy after scaling, which is why the copy is made before it is
        // known whether it may stay.
        const float size = DecorationSpawner::GetItemSize(copy);
        if (DecorationSpawner::IsTooClose(hit->point, size, points, sizes)) {
            engine::DestroyImmediate(&copy);
            continue;
        }
        points.push_back(hit->point);
        sizes.push_back(size);
        spawner.SpawnedIndices().push_back(index);
        placed.push_back({&copy, d.Template});
    }
    return true;
}
