#pragma once
// Gathers the draws of one camera: renderers add meshes with materials, the render system culls and sorts.

#include <vector>

#include "engine/base/bounds.h"
#include "engine/render/render_backend.h"

namespace engine {

class Transform;

// Local-to-world of a transform as a render matrix (position, rotation, lossy scale).
rmath::Mat4 ModelMatrix(const Transform& t);
// Axis-aligned world bounds of local bounds under a matrix.
Bounds TransformBounds(const Bounds& local, const rmath::Mat4& m);

class RenderCollector {
public:
    struct Item {
        DrawItem draw;
        Bounds worldBounds;
        int sortingOrder = 0;
        bool transparent = false;
    };

    // Material slots beyond the submesh count are ignored; a null material draws nothing.
    void Add(const Mesh* mesh, int submesh, const Material* material, const rmath::Mat4& model,
             const Bounds& worldBounds, bool castShadows, bool receiveShadows, int sortingOrder = 0,
             bool doubleSided = false);

    std::vector<Item>& items() { return items_; }
    void Clear() { items_.clear(); }

private:
    std::vector<Item> items_;
};

}  // namespace engine
