// Cutting the terrain into meshes the renderer can skip and the physics can collide against in small
// pieces: square chunks of the low grid, lengths of the path strip.
#include <algorithm>
#include <cmath>

#include "construction/terrain/terrain_creator.h"
#include "engine/physics/colliders.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"

using engine::Vector2;
using engine::Vector3;

namespace {

struct Span {
    int first, last, number;
};

// Spans of `step` cells over `count` lines that share their border lines: the first starts at 0, every
// later one a line before its nominal start, and the last takes whatever remains (numbered count / step).
std::vector<Span> Spans(int count, int step) {
    std::vector<Span> spans;
    int g = 0;
    while (g < count) {
        const int first = std::max(g - 1, 0);
        if (first + 2 * step < count - 1) {
            spans.push_back({first, first + step, g / step});
            g += step;
        } else {
            spans.push_back({first, count - 1, count / step});
            break;
        }
    }
    return spans;
}

engine::SceneObject& Child(const std::string& name, engine::Transform& parent) {
    engine::SceneObject& object = engine::CreateObject(name, parent.gameObject().scene());
    object.transform().SetParent(&parent, true);
    return object;
}

}  // namespace

void TerrainCreator::SplitMesh(Messi& messi) {
    const int n = messi.Count();
    if (n <= 0) return;
    const int c = static_cast<int>(messi.Vertices.size()) / n;
    const float s = MeshOptimizationParams.LowTerrainGridSize;
    const int d = static_cast<int>(static_cast<float>(n) / (TerrainParams.Size.z / s));
    const int e = static_cast<int>(static_cast<float>(c) / (TerrainParams.Size.x / s));
    if (d < 1 || e < 1) return;  // refused by DataProblem before the build
    engine::SceneObject& parent = Child("LowMeshParent", FirstChild());
    const bool colliders = !PathTerrainParams.DrawHighTerrain;
    std::vector<Vector3> ring;
    for (const Span& row : Spans(n, d)) {
        for (const Span& column : Spans(c, e)) {
            Messi chunk;
            chunk.UvScale = LowTerrainParams.UvScale;
            for (int j = row.first; j <= row.last; ++j) {
                ring.clear();
                // Along the row from the last column of the span back to the first, as the grid runs.
                for (int i = column.last; i >= column.first; --i) {
                    const auto at = static_cast<std::size_t>(i * n + j);
                    ring.push_back(messi.Vertices[at]);
                    chunk.Normals.push_back(messi.Normals[at]);
                    chunk.UV2s.push_back(messi.UV2s[at]);
                }
                chunk.AddVertices(ring, false, false, j == row.last, true);
            }
            engine::SceneObject& piece =
                Child("piece_" + std::to_string(row.number) + "_" + std::to_string(column.number),
                      parent.transform());
            chunk.Material = LowTerrainParams.Material;
            auto mesh = chunk.CreateMesh(piece.transform(), "LOD0", false, false);
            if (colliders) {
                if (engine::SceneObject* lod = chunk.MeshObject.Get())
                    lod->AddComponent<engine::MeshCollider>().SetMeshFrom(*mesh);
            }
            SaveMeshToBeDestroyedWhenDestroyed(std::move(mesh));
        }
    }
}

void TerrainCreator::SplitHqMesh(Messi& messi) {
    const int k = messi.Count();
    const int count = static_cast<int>(messi.Vertices.size());
    if (k <= 0 || count == 0) return;
    Vector3 anchor = messi.Vertices[0];
    engine::SceneObject& parent = Child("HqMeshParent", FirstChild());
    const float pieceLength = MeshOptimizationParams.HighTerrainGridLength;
    auto piece = std::make_unique<Messi>();
    piece->UvScale = messi.UvScale;
    int made = 0;
    std::vector<Vector3> ring;
    auto append = [&](Messi& to, int s, bool dontAddTris) {
        ring.assign(messi.Vertices.begin() + s, messi.Vertices.begin() + s + k);
        to.AddVertices(ring, false, false, dontAddTris, true);
        to.UV2s.insert(to.UV2s.end(), messi.UV2s.begin() + s, messi.UV2s.begin() + s + k);
        to.Normals.insert(to.Normals.end(), messi.Normals.begin() + s, messi.Normals.begin() + s + k);
        // The texture runs on across pieces: the strip's own coordinates replace the piece's.
        std::copy(messi.UVs.begin() + s, messi.UVs.begin() + s + k, to.UVs.end() - k);
    };
    for (int s = 0; s < count; s += k) {
        const bool end =
            Vector3::Distance(messi.Vertices[static_cast<std::size_t>(s)], anchor) >= pieceLength ||
            s + k >= count;
        append(*piece, s, end);
        if (!end) continue;
        piece->Material = messi.Material;
        auto mesh = piece->CreateMesh(parent.transform(), "split_" + std::to_string(made), false, false);
        if (engine::SceneObject* object = piece->MeshObject.Get()) {
            object->AddComponent<engine::MeshCollider>().SetMeshFrom(*mesh);
            if (auto* renderer = object->GetComponent<engine::MeshRenderer>()) renderer->castShadows = false;
        }
        SaveMeshToBeDestroyedWhenDestroyed(std::move(mesh));
        piece = std::make_unique<Messi>();
        piece->UvScale = messi.UvScale;
        append(*piece, s, false);
        ++made;
        anchor = messi.Vertices[static_cast<std::size_t>(s)];
    }
}
