#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/vector3.h"
#include "engine/physics/physics_types.h"

// The level's line as the authoring tools walk it: the start spot to the goal, straight or through the
// level's curves, measured along the ground plane. A place on it is a progress 0..1 (the share of the
// length, as the level path counts it) or a distance from the start.
class LevelCourse {
public:
    struct Sample {
        engine::Vector3 position;  // on the line (the height of the start spot)
        engine::Vector3 forward;   // horizontal unit direction of the line
        engine::Vector3 right;     // forward turned a quarter to the right
        float progress01 = 0.0f;
        float distance = 0.0f;
    };

    // The course of the loaded level (its level path, start spot and goal); null with a reason when the
    // scene lacks them.
    static std::optional<LevelCourse> FromLevel(std::string& error);
    // A course through the given points (at least two, not all in one place).
    static std::optional<LevelCourse> FromPoints(std::vector<engine::Vector3> points, std::string& error);

    float Length() const { return length_; }
    Sample AtDistance(float distance) const;
    Sample AtProgress(float progress01) const { return AtDistance(progress01 * length_); }

private:
    std::vector<engine::Vector3> points_;
    std::vector<float> distances_;  // from the start, along the ground plane
    float length_ = 0.0f;
};

// The ground under a point: a ray cast straight down from above it (triggers are passed through).
std::optional<engine::RaycastHit> GroundBelow(engine::Vector3 point, float above, float depth);

// Whether the collider's object or a parent carries a component of the named type (a terrain builder, for
// one, which this floor need not know).
bool HasComponentInParents(const engine::Collider& collider, const char* typeName);
