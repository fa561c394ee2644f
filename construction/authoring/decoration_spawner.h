#pragma once

#include <string>
#include <vector>

#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"

namespace engine {
class SceneObject;
}

// Decorations placed at random beside the course, each kind drawn by its weight. The authoring tools place
// them as children of the spawner and save them with the scene; the game only loads them.
class DecorationSpawner : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    struct Decoration {
        std::string Template;  // content path of the object template
        bool IsTemplateSet = false;
        float Weight = 1.0f;
        float MinX = 7.0f;  // distance from the course, behind it as the camera sees it
        float MaxX = 15.0f;
        bool SnapOnGroundNormal = false;
        bool RandomizeRotation = true;
        float MinRotation = -180.0f;
        float MaxRotation = 180.0f;
        bool RandomizeScale = true;
        float MinScale = 0.8f;
        float MaxScale = 1.2f;
        bool SpawnOnForeground = false;  // now and then on the camera's side instead
        float ForegroundMinX = 6.0f;
        float ForegroundMaxX = 10.0f;
        float ForegroundPercentage01 = 0.05f;
    };

    std::vector<Decoration> Decorations;
    int DecorationCount = 100;  // attempts
    bool CreateOnlyOnTerrain = false;

    // A decoration index drawn by weight: the first whose running sum of weights exceeds a uniform draw
    // over the total, else the last. Needs at least one decoration.
    int GetWeightedIndex() const;
    // Whether a decoration of size at position (height ignored) comes nearer to one of points than their
    // sizes added.
    static bool IsTooClose(engine::Vector3 position, float size, const std::vector<engine::Vector3>& points,
                           const std::vector<float>& sizes);
    // The largest x or z extent of the object's renderers; 0 with an error line when it has none.
    static float GetItemSize(const engine::SceneObject& object);
    void ClearChildren();
    void Refresh() {}
    void Clear() {}
    void Create() {}

    std::vector<int>& SpawnedIndices() { return spawnedIndices_; }
    bool IsReady() const { return ready_; }

private:
    std::vector<int> spawnedIndices_;
    bool ready_ = true;
};

template <>
struct engine::FieldTraits<DecorationSpawner::Decoration> {
    static bool Read(DecorationSpawner::Decoration& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(DecorationSpawner::Decoration& copy, const DecorationSpawner::Decoration& original,
                      CloneContext&) {
        copy = original;
    }
};
