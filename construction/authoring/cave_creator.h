#pragma once

#include <memory>
#include <string>
#include <vector>

#include "construction/messi.h"
#include "engine/anim/animation_curve.h"
#include "engine/base/vector3.h"
#include "engine/render/render_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"

namespace engine {
class Transform;
}

// Rocky cave geometry, built by the authoring tools (tools/level_tool) and saved with the scene: noisy flat
// walls, an L-shaped wall with a ceiling, a wall with an overhanging ceiling along a curve through control
// points, hills and dripstones (noisy surfaces of revolution) and a scatter of dripstones over an area. The
// game loads what the tools left under child 0 and never builds; the component itself is inert.
//
// Child 0 ("CreatedStuff") holds the meshes, child 1 the curve's control points as its own children.
// Every build returns false with a reason (and builds nothing) when its settings give fewer than two rows,
// points per ring or wall points, or more vertices than a level should carry.
class CaveCreator : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    struct CustomParameters {
        bool SmoothCurve = true;  // carried, not read
        float WallHeight = 20.0f;
        float WallAngle = 0.0f;  // degrees the wall leans about the path's direction
        bool DrawCeiling = true;
        float CeilingLength = 10.0f;
        bool InvertCeilingDirection = false;  // carried, not read
    };

    bool AddCollider = false;  // a mesh collider on the curved-path wall
    bool DrawDebug = true;     // guides of the authoring view; nothing draws them here
    CustomParameters CustomParams;
    float Scale = 1.0f;     // noise frequency
    float Seed = 22485.0f;  // noise offset
    float Height = 50.0f;
    float Width = 29.0f;
    float MaxDelta = 1.5f;  // noise amplitude
    std::shared_ptr<engine::Material> Material;
    float X = 50.0f;  // scatter area along the forward axis
    float Y = 50.0f;  // and along the right axis
    float MinRadius = 1.0f;
    float MaxRadius = 3.0f;
    float MinLengthFactor = 1.0f;
    float MaxLengthFactor = 3.0f;
    int NumberOfDripStones = 20;  // attempts
    float UvScale = 1.0f;
    float CeilLength = 20.0f;  // ceiling depth of the L-shaped wall
    float Resolution = 1.0f;   // vertices per world unit
    engine::AnimationCurve Lol;  // radius profile of hills and dripstones along their height

    // The meshes' holder (made when the creator has no children) and the control points' holder (null
    // when there is no second child).
    engine::Transform& CreatedStuff();
    engine::Transform* BallTransform() const;

    // Clears child 0, then builds the flat wall.
    bool Create(std::string* error = nullptr);
    // Makes child 0 when the creator has no children, then destroys child 0's children at once.
    void AbortChildren();
    bool CreateWall(std::string* error = nullptr);
    bool CreateCurvedWall(std::string* error = nullptr);  // the flat wall too: it has no curve of its own
    bool CreateLWall(std::string* error = nullptr);
    bool CreateCustomWall(std::string* error = nullptr);
    bool CreateHill(std::string* error = nullptr);
    bool CreateDripStone(std::string* error = nullptr);
    // The scatter: up to NumberOfDripStones new "DripStone" creators under child 0, each with a small flat
    // wall of its own. Earlier dripstones stay.
    bool CreateCave(std::string* error = nullptr);
    void CreateDripstones() {}

    engine::Vector3 GetCatmullRomPosition(int index, float t) const;
    int ClampListPos(int pos) const;
    float GetMaxWidht() const;
    // The noise N(a, b) of the builds, clamped to 0..1.
    float Perlin(float a, float b) const;
    // Draws a radius and looks for a free spot in the scatter area for it; false after 1000 taken tries.
    bool TryGetPosition();

    const std::vector<engine::Vector3>& DripStonePositions() const { return dripStonePositions_; }
    const std::vector<float>& DripStoneRadii() const { return dripStoneRadii_; }
    // The builder of the last build, kept for tests and the tools.
    const Messi& LastMesh() const { return messi_; }

    static constexpr int kMaxVertices = 1000000;

private:
    std::vector<engine::Vector3> ControlPointPositions() const;
    std::vector<engine::Vector3> FlatWallRing(float y) const;
    bool Fail(std::string* error, const std::string& why) const;
    bool CheckGrid(long long rows, long long cols, std::string* error, const char* what) const;
    bool CheckSettings(std::string* error) const;
    void StartMesh(bool setUvScale);
    void FinishMesh(bool withCollider);

    Messi messi_;
    std::vector<engine::Vector3> dripStonePositions_;
    std::vector<float> dripStoneRadii_;
};

template <>
struct engine::FieldTraits<CaveCreator::CustomParameters> {
    static bool Read(CaveCreator::CustomParameters& value, const nlohmann::json& json, ReadContext& ctx);
    static void Clone(CaveCreator::CustomParameters& copy, const CaveCreator::CustomParameters& original,
                      CloneContext&) {
        copy = original;
    }
};
