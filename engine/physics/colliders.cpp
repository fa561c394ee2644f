/*
 * Holds the fields of the box, sphere, capsule and mesh colliders and packs them into a ShapeSpec.
 * The numeric setters for centres and sizes refuse non-finite values, store the rest and call
 * ShapeChanged, which has the base class ask for Shape() again and add the transform's scale. The
 * same Shape() is used when the record is first created, so fields set before then are not lost.
 */
#include "engine/physics/colliders.h"

#include <algorithm>
#include <cmath>

#include "engine/base/log.h"

namespace engine {

namespace {

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// True means the setter must return at once, leaving the old value and the world's shape
// untouched. The log line names the field and the object.
bool Refused(const Component& c, const char* what, Vector3 v) {
    if (Finite(v)) return false;
    Log::Error("Physics: refused non-finite {} ({}, {}, {}) on '{}'", what, v.x, v.y, v.z, c.name());
    return true;
}

bool Refused(const Component& c, const char* what, float f) {
    if (std::isfinite(f)) return false;
    Log::Error("Physics: refused non-finite {} ({}) on '{}'", what, f, c.name());
    return true;
}

}  // namespace

void BoxCollider::SetCenter(Vector3 value) {
    if (Refused(*this, "box centre", value)) return;
    center = value;
    ShapeChanged();
}

void BoxCollider::SetSize(Vector3 value) {
    if (Refused(*this, "box size", value)) return;
    size = value;
    ShapeChanged();
}

ShapeSpec BoxCollider::Shape() const {
    ShapeSpec s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.size = size;
    return s;
}

void SphereCollider::SetCenter(Vector3 value) {
    if (Refused(*this, "sphere centre", value)) return;
    center = value;
    ShapeChanged();
}

void SphereCollider::SetRadius(float value) {
    if (Refused(*this, "sphere radius", value)) return;
    // A negative radius loses its sign, so -0.5 is stored as 0.5. The check comes first because
    // fabs lets NaN and infinity through.
    radius = std::fabs(value);
    ShapeChanged();
}

ShapeSpec SphereCollider::Shape() const {
    ShapeSpec s;
    s.kind = ShapeKind::Sphere;
    s.center = center;
    s.radius = radius;
    return s;
}

void CapsuleCollider::SetCenter(Vector3 value) {
    if (Refused(*this, "capsule centre", value)) return;
    center = value;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float value) {
    if (Refused(*this, "capsule radius", value)) return;
    radius = std::fabs(value);
    ShapeChanged();
}

// Stored independently of the radius, so the two can be set in either order.
void CapsuleCollider::SetHeight(float value) {
    if (Refused(*this, "capsule height", value)) return;
    height = std::fabs(value);
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int value) {
    // Out-of-range axes go to the nearest valid one: -1 becomes 0 and 5 becomes 2.
    direction = std::clamp(value, 0, 2);
    ShapeChanged();
}

ShapeSpec CapsuleCollider::Shape() const {
    ShapeSpec s;
    s.kind = ShapeKind::Capsule;
    s.center = center;
    s.radius = radius;
    s.height = height;
    // Clamped again because reflection can write the field without going through SetDirection.
    s.direction = std::clamp(direction, 0, 2);
    return s;
}

void MeshCollider::SetConvex(bool value) {
    if (convex == value) return;
    convex = value;
    ShapeChanged();
}

void MeshCollider::SetSharedMesh(std::shared_ptr<const MeshData> mesh) {
    meshData = std::move(mesh);
    ShapeChanged();
}

// Builds a new MeshData instead of editing the current one, which other colliders may share.
void MeshCollider::SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices) {
    auto data = std::make_shared<MeshData>();
    data->vertices = std::move(vertices);
    data->indices = std::move(indices);
    SetSharedMesh(std::move(data));
}

// The spec shares the mesh pointer without copying triangles, and a null mesh is passed on as it
// is.
ShapeSpec MeshCollider::Shape() const {
    ShapeSpec s;
    s.kind = convex ? ShapeKind::ConvexMesh : ShapeKind::Mesh;
    s.mesh = meshData;
    return s;
}

}  // namespace engine
