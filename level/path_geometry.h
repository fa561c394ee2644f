#pragma once

#include <vector>

#include "engine/base/vector3.h"

// A place on the level's line: on a curved level the nearest path point (y = 0), the signed heading of
// the line there (degrees about up, 0 along +z, +90 along +x) and the progress 0..1.
struct PathPosition {
    engine::Vector3 Position;
    float Angle = 0.0f;
    float Percentage01 = 0.0f;
};

// Signed heading of a horizontal direction: the angle from world forward, positive toward +x.
float SignedHeading(engine::Vector3 direction);

// One curve's contribution to the line: where its arc starts and ends and its sampled points.
struct PathCurve {
    engine::Vector3 StartPosition;
    engine::Vector3 EndPosition;
    const std::vector<engine::Vector3>* PathPoints = nullptr;
};

// The sampled line of a curved level, start first and goal last, with a horizontal unit direction and a
// cumulative length share (0 at the start, exactly 1 at the goal) per point.
class CurvedPath {
public:
    std::vector<engine::Vector3> pathPoints;
    std::vector<engine::Vector3> pathDirections;
    std::vector<float> distance01;

    // curves in path order. Straight stretches join them with fill points about 1 unit apart (coarser
    // for gaps over 100 units, so a gap never takes more than about 100 points).
    void Build(engine::Vector3 start, const std::vector<PathCurve>& curves, engine::Vector3 goal);
    int Count() const { return static_cast<int>(pathPoints.size()); }

    // Nearest point by horizontal distance: a full scan (lowest index wins a tie) or a hill-climb from
    // fromIndex.
    int GetIndex(engine::Vector3 pos, bool searchAll, int fromIndex) const;
    // Projection of pos onto the segment around point i.
    PathPosition PositionNear(engine::Vector3 pos, int i) const;
    // The point at a progress value, walking the caller's cursor to it.
    PathPosition PositionAt(float percentage01, int& previousIndex) const;
    // From the point nearest position on, the points more than 0.5 apart until distance is used up.
    std::vector<engine::Vector3> PathFrom(engine::Vector3 position, float distance) const;
    int GetClosestIndexBinary(float percentage01) const;
};
