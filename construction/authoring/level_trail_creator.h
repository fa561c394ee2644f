#pragma once

#include <memory>
#include <string>
#include <vector>

#include "construction/messi.h"
#include "engine/base/vector3.h"
#include "engine/render/render_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

// A thin strip laid along the level's course just above the ground, saved with the scene as the mesh
// "Polku" under CreatedStuffParent. The authoring tools walk the course and feed it cross-sections; the
// game only loads the result.
class LevelTrailCreator : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float Width = 0.2f;  // the half-width the tools give each cross-section
    float AboveGroundAmount = 0.01f;
    float MinLengthBetweenPoints = 0.5f;  // carried, not read: the section rule has its own spacing
    float MaxLengthBetweenPoints = 5.0f;  // carried, not read
    float MaxAngle = 2.0f;                // carried, not read
    bool DontDrawOnRamps = true;
    bool DrawOnlyOnTerrain = false;
    bool IsOnAtStart = true;
    std::vector<float> TogglePositions01;  // ascending course positions where drawing switches
    std::vector<engine::Vector3> PointList;  // carried, not read
    engine::Ref<engine::Transform> CreatedStuffParent;
    std::shared_ptr<engine::Material> Material;
    bool DrawDebug = true;  // carried, not read

    // Adds one cross-section (point - right, point + right), lifted along up, unless it lies less than 1
    // unit from the last section or its right vector turned less than 2 degrees from the last one's.
    void UpdateMesh(engine::Vector3 point, engine::Vector3 up, engine::Vector3 right);
    // Turns the sections gathered so far into "Polku" when there are at least two, and starts afresh. The
    // last section is remembered across strips.
    void CreateMesh();
    void Create() { ClearChildren(); }
    void ClearChildren();
    bool IsPathOn(float value01) const;
    static bool IsRamp(const engine::Collider& collider);
    void CreatePointList() {}

    // The strip being laid, or null between strips.
    const Messi* Strip() const { return messi_.get(); }
    // The meshes made so far by this creator.
    int StripsMade() const { return stripsMade_; }

private:
    std::unique_ptr<Messi> messi_;
    engine::Vector3 lastPoint_{99999.0f, 99999.0f, 99999.0f};
    engine::Vector3 lastRight_ = engine::Vector3::forward();
    int stripsMade_ = 0;
};
