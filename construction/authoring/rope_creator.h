#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/vector3.h"
#include "engine/render/render_fields.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/reflection.h"

namespace engine {
class Transform;
}

// A rope sagging between two ends: a cubic curve through the ends and two inner control points, drawn by
// the object's line renderer and optionally lined with box colliders ("kollideri") that a bike can ride. The
// authoring tools run the three steps and save the result with the scene; the game only loads it.
class RopeCreator : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    struct Decorations {
        enum class DecorationType : int { None = 0, Pennant = 1, Template = 2 };
        DecorationType Type = DecorationType::None;
    };

    engine::Ref<engine::Transform> StartTransform;
    engine::Ref<engine::Transform> EndTransform;
    engine::Ref<engine::Transform> ColliderTransform;
    std::vector<engine::Ref<engine::Transform>> AdditionalControlPoints;  // the two inner control points
    std::shared_ptr<engine::Material> Material;
    float Width = 0.4f;       // line width and collider thickness
    float HangAmount = 0.5f;  // sag per unit of horizontal span
    float RopeAccuracy = 1.0f;
    bool AddCollider = false;
    bool ChangeControlPointsManually = false;

    // Start, the two inner control points and end, as world positions.
    std::vector<engine::Vector3> ControlPoints() const;
    // Places the inner control points for the sag (unless they are left to the author). Refuses ends less
    // than 1 unit apart horizontally, whose sag would divide by (nearly) nothing.
    bool SetControlPoints(std::string* error = nullptr);
    // Lays the line renderer's points along the curve. Refuses a rope that would get fewer than two points.
    // The object's mesh collider keeps its mesh.
    bool SetLineRenderer(std::string* error = nullptr);
    // Replaces the colliders under ColliderTransform by boxes along the curve about 0.5 apart.
    bool AddColliders(std::string* error = nullptr);
    void DestroyColliders();

    // The inner points SetControlPoints computed last.
    engine::Vector3 InnerPoint(int i) const { return innerPoints_[i == 0 ? 0 : 1]; }
    // The number of line points for the current ends, as SetLineRenderer counts them.
    float LinePointCount() const;

private:
    bool Fail(std::string* error, const std::string& why) const;
    bool CheckEnds(std::string* error) const;

    engine::Vector3 innerPoints_[2];
};

// The marker of a hanging bridge: it carries nothing and does nothing.
class HangingBridgeCreator : public engine::Behaviour {};
