#pragma once
// Primitive meshes with normals and uv, wound clockwise seen from outside. Default sizes: cube 1 m on a side,
// sphere radius 0.5, capsule and cylinder 2 m tall with radius 0.5 along y, plane 10x10 m facing up, quad
// 1x1 m in the xy plane facing -z (towards a default camera).

#include <memory>

#include "engine/base/vector3.h"
#include "engine/render/mesh.h"

namespace engine {

enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class MeshBuilder {
public:
    static std::shared_ptr<Mesh> Cube(Vector3 size = Vector3::one());
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24,
                                         int rings = 16);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
    static std::shared_ptr<Mesh> Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 10);
    static std::shared_ptr<Mesh> Quad(float width = 1.0f, float height = 1.0f);
    // Shared default-sized instance per type (treat as read-only).
    static const std::shared_ptr<Mesh>& Primitive(PrimitiveType type);
};

}  // namespace engine
