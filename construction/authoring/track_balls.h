#pragma once

#include <vector>

#include "engine/base/vector3.h"

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

// What the authoring tools need of a track builder to lay its height control points (the "Balls"): its
// ground plan of straight and circular pieces, the holder of the points, how densely they sit, and what the
// rays that drop them onto the ground must pass through. The track builder answers through an adapter.
class BalledTrack {
public:
    struct Piece {
        bool line = true;     // a straight piece; otherwise an arc
        float length = 0.0f;  // of a straight piece
        float radius = 0.0f;  // of an arc
        float angle = 0.0f;   // turn of an arc in degrees; 0 or more turns right
    };

    virtual ~BalledTrack() = default;
    // The start of the plan (the builder's position) and its horizontal heading.
    virtual engine::Vector3 PlanStart() const = 0;
    virtual engine::Vector3 PlanHeading() const = 0;
    virtual std::vector<Piece> Pieces() const = 0;
    virtual float BallFrequency() const = 0;  // control points per metre of plan
    virtual float GroundOffset() const = 0;   // lift above the ground along its normal
    virtual engine::Transform& BallHolder() = 0;
    // Objects hidden while the rays are cast: the vehicles, the track's own meshes, the listed ones.
    virtual std::vector<engine::SceneObject*> CastThrough() = 0;
};

// The flat length of a piece (negative lengths count as none) and of the whole plan.
float PieceFlatLength(const BalledTrack::Piece& piece);
float PlanFlatLength(const std::vector<BalledTrack::Piece>& pieces);
// How many control points a plan of that flat length gets: floor(length x frequency), at least 2.
int BallCount(float flatLength, float ballFrequency);

// Makes the holder's number of points match the plan: surplus points are destroyed from the last, new
// ones made at the plan's start.
void CreateBalls(BalledTrack& track);
// Spaces the points evenly along the plan by flat distance (x and z from the plan, heights kept); the last
// sits at the plan's end.
void UpdateBalls(BalledTrack& track);
// Drops every point onto the ground below it (a ray from 200 m above, at most 400 m, past triggers), lifted
// along the ground's normal; a point with nothing below stays. Answers how many moved.
int RaycastGround(BalledTrack& track);

// Positions along a sampled path, by fractional sample index.
// The fractional index nearest to a position.
float PathIndexFromPosition(const std::vector<engine::Vector3>& samples, engine::Vector3 position);
// The position at a fractional index (the ends outside the range).
engine::Vector3 PathIndexPosition(const std::vector<engine::Vector3>& samples, float index);
// The fractional index reached by travelling a signed distance along the samples from startIndex: 0 when it
// runs off the start, the sample count when it runs off the end.
float DeltaPathIndex(const std::vector<engine::Vector3>& samples, float startIndex, float distanceTravelled);
