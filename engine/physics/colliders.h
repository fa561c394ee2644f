#pragma once

#include <memory>
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
    template <class>
    friend struct ::engine::detail::Reflect;  // reflection writes the authored fields

public:
    Vector3 Center() const { return center; }  // in the transform's local frame
    void SetCenter(Vector3 value);
    Vector3 Size() const { return size; }  // edge lengths before the transform's scale
    void SetSize(Vector3 value);

protected:
    ShapeSpec Shape() const override;

private:
    Vector3 center;
    Vector3 size{1, 1, 1};
};

class SphereCollider : public Collider {
    template <class>
    friend struct ::engine::detail::Reflect;  // reflection writes the authored fields

public:
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);
    // Before scale; the largest scale component applies.
    float Radius() const { return radius; }
    void SetRadius(float value);

protected:
    ShapeSpec Shape() const override;

private:
    Vector3 center;
    float radius = 0.5f;
};

class CapsuleCollider : public Collider {
    template <class>
    friend struct ::engine::detail::Reflect;  // reflection writes the authored fields

public:
    Vector3 Center() const { return center; }
    void SetCenter(Vector3 value);
    float Radius() const { return radius; }
    void SetRadius(float value);
    // End to end, including the caps.
    float Height() const { return height; }
    void SetHeight(float value);
    // Axis: 0 x, 1 y, 2 z.
    int Direction() const { return direction; }
    void SetDirection(int value);

protected:
    ShapeSpec Shape() const override;

private:
    Vector3 center;
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

// Triangle mesh collider: static or on kinematic bodies as it is; convex (its hull) on moving bodies.
// Without triangles it is skipped with a log line.
class MeshCollider : public Collider {
    template <class>
    friend struct ::engine::detail::Reflect;  // reflection writes the authored fields

public:
    bool Convex() const { return convex; }
    void SetConvex(bool value);
    const MeshData* SharedMesh() const { return meshData.get(); }
    void SetSharedMesh(std::shared_ptr<const MeshData> mesh);
    void SetTriangles(std::vector<Vector3> vertices, std::vector<int> indices);
    // From any mesh type with vertices() and triangles() (such as the renderer's Mesh).
    template <class M>
    void SetMeshFrom(const M& mesh) {
        auto data = std::make_shared<MeshData>();
        data->vertices.assign(mesh.vertices().begin(), mesh.vertices().end());
        for (auto index : mesh.triangles())
            data->indices.push_back(static_cast<int>(index));
        SetSharedMesh(std::move(data));
    }

protected:
    ShapeSpec Shape() const override;

private:
    bool convex = false;
    // Authored inline as {"vertices": [[x, y, z], ...], "indices": [...]}, or as the content path of a mesh
    // file (the renderer's form, its "triangles"); copies share it.
    std::shared_ptr<const MeshData> meshData;
};

}  // namespace engine
