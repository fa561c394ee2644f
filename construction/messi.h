#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/vector2.h"
#include "engine/base/vector3.h"
#include "engine/scene/ref.h"

namespace engine {
class Material;
class Mesh;
class SceneObject;
class Transform;
struct PhysicMaterial;
}  // namespace engine

// The mesh builder of the level construction. A builder pushes rings (cross-sections of points) along a
// path; each ring is joined to the next with quads, texture coordinates follow the arc length, square
// profiles can be capped, and the result becomes a mesh under a scene object.
//
// Use: set Material (and UvScale), AddVertices once per ring, optionally FillEnds and AddMessi, then
// CreateMesh, then optionally RemoveShadows or AddCollider. All rings of one builder have one point count.
class Messi {
public:
    engine::Ref<engine::SceneObject> MeshObject;  // what CreateMesh made last
    std::shared_ptr<engine::Material> Material;
    std::vector<engine::Vector3> Vertices;  // world positions at the time of building
    std::vector<int> Tris;                  // three vertex indices per triangle
    std::vector<engine::Vector3> Normals;   // optional, one per vertex
    std::vector<engine::Vector2> UVs;       // one per vertex
    std::vector<engine::Vector2> UV2s;  // optional, kept in step with Vertices by the builders that use it
    // With UvScale k one texture repeat spans k ring lengths, across the ring and along the path.
    float UvScale = 1.0f;
    bool InvertUV = false;  // swaps the coordinates of the non-looping layout

    // Appends one ring. Smooth rings share vertices with their neighbours; sharp rings (4 points) give every
    // triangle its own vertices so that recalculated normals stay flat. Triangles always point forward to
    // the next ring; those of a last ring without dontAddTris are clamped away by CreateMesh.
    void AddVertices(const std::vector<engine::Vector3>& newVertices, bool closeLoop, bool makeSharp,
                     bool dontAddTris, bool isLoopingTexture);
    // Caps the first and the last ring of a mesh of 4-point rings; does nothing for other ring sizes.
    void FillEnds(bool makeSharp);
    // Appends another builder's geometry, raising the indices of another.Tris in place.
    void AddMessi(Messi& another);
    // The mesh as a new object under parent at the world origin (vertices are world positions of the
    // moment), with a renderer holding Material. smooth recalculates normals, tangents and bounds.
    // addCollider has no effect. The caller keeps the returned mesh.
    std::shared_ptr<engine::Mesh> CreateMesh(engine::Transform& parent, const std::string& name,
                                             bool addCollider, bool smooth);
    // Clamps every triangle index past the last vertex to the last vertex.
    void CheckVertices();
    void RemoveShadows();
    // Lines a strip of 2-point rings with box colliders x wide and y thick, hanging under the strip. The
    // first ring pair gets none, and with followLevelPath neither does the last.
    void AddCollider(float x, float y, bool followLevelPath,
                     std::shared_ptr<engine::PhysicMaterial> physicMaterial);
    // Point count of the last ring.
    int Count() const { return _count; }

private:
    void AddSharpRing(const std::vector<engine::Vector3>& ring, bool closeLoop, float length, float v);

    std::vector<engine::Vector3> _firstVertices;
    std::vector<engine::Vector3> _prevVertices;
    std::vector<engine::Vector2> _prevUVs;
    bool hasPrevRing_ = false;
    int _count = 0;
};
