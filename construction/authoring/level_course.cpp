/*
 * Builds a course from the loaded level's path or from given points, and turns a distance along it
 * into a place with directions. FromLevel collects points and hands them to FromPoints, which
 * drops repeats and records the running length at each kept point; AtDistance searches those
 * lengths for the segment to interpolate. Lengths ignore height throughout. Two free helpers probe
 * the ground below a point and look for a component up a collider's parents.
 */
#include "construction/authoring/level_course.h"

#include <algorithm>
#include <cmath>

#include "core/helpers/extension_methods.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"
#include "level/level_path.h"

using engine::Vector3;

std::optional<LevelCourse> LevelCourse::FromLevel(std::string& error) {
    LevelPath* path = LevelPath::Instance();
    if (path == nullptr) {
        error = "the scene has no LevelPath";
        return std::nullopt;
    }
    // The goal, the start position and the path points are read after this call, so keep it ahead
    // of them.
    path->InitializePath();
    if (path->Goal() == nullptr) {
        error = "the scene needs a StartSpot and a Goal under its level";
        return std::nullopt;
    }
    std::vector<Vector3> points;
    if (path->IsCurvedLevel) {
        points = path->PathPoints();
        // The level path's points lie at height 0; the course keeps the start spot's height.
        for (Vector3& p : points)
            p.y = path->StartPosition().y;
    } else {
        points = {path->StartPosition(), path->GoalPosition()};
        points[1].y = points[0].y;
    }
    return FromPoints(std::move(points), error);
}

std::optional<LevelCourse> LevelCourse::FromPoints(std::vector<Vector3> points, std::string& error) {
    LevelCourse course;
    for (const Vector3& p : points) {
        // Points in one place add nothing and have no direction.
        if (!course.points_.empty() && ExtensionMehtods::DistanceIgnoreY(course.points_.back(), p) <= 0.0001f)
            continue;
        if (!course.points_.empty())
            course.length_ += ExtensionMehtods::DistanceIgnoreY(course.points_.back(), p);
        course.points_.push_back(p);
        // Both lists grow together, so distances_[i] belongs to points_[i] and the first entry is
        // 0. From (0, 0, 0) to (3, 7, 4) the second entry is 5, the height left out.
        course.distances_.push_back(course.length_);
    }
    if (course.points_.size() < 2) {
        error = "the course from the start to the goal has no length";
        return std::nullopt;
    }
    return course;
}

LevelCourse::Sample LevelCourse::AtDistance(float distance) const {
    distance = std::clamp(distance, 0.0f, length_);
    // The segment holding the distance: the last whose start is at or before it.
    const auto it = std::upper_bound(distances_.begin(), distances_.end(), distance);
    std::size_t i = static_cast<std::size_t>(std::max<std::ptrdiff_t>(it - distances_.begin() - 1, 0));
    // At the very end the search lands on the last point, which starts no segment. With distances
    // 0, 10, 30 and a distance of 30, i drops from 2 to 1 and t becomes 1.
    i = std::min(i, points_.size() - 2);
    const Vector3 a = points_[i], b = points_[i + 1];
    const float span = distances_[i + 1] - distances_[i];
    const float t = span > 0.0f ? (distance - distances_[i]) / span : 0.0f;
    Sample s;
    s.position = a + (b - a) * t;
    Vector3 d = b - a;
    d.y = 0.0f;
    s.forward = d.Normalized();
    // With forward along +z this gives +x.
    s.right = Vector3::Cross(Vector3::up(), s.forward);
    s.distance = distance;
    s.progress01 = length_ > 0.0f ? distance / length_ : 0.0f;
    return s;
}

// The ray is above + depth long, so it ends depth below the point itself: above 5 and depth 20
// make a ray of 25.
std::optional<engine::RaycastHit> GroundBelow(Vector3 point, float above, float depth) {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(point + Vector3::up() * above, Vector3::down(), hit, above + depth,
                                  engine::Physics::AllLayers, engine::QueryTriggerInteraction::Ignore))
        return std::nullopt;
    return hit;
}

bool HasComponentInParents(const engine::Collider& collider, const char* typeName) {
    for (const engine::Transform* t = &collider.transform(); t != nullptr; t = t->Parent()) {
        if (engine::detail::FindComponentByTypeName(t->gameObject(), typeName) != nullptr) return true;
    }
    return false;
}
