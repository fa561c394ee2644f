#pragma once

#include <vector>

#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"

// The end of the line arriving at a curve.
struct PositionData {
    engine::Vector3 Position;
    engine::Vector3 Direction;
};

// A flat circular arc of a curved level. Its first child marks where the arc starts; with two or more
// children the last one marks where the curve ends. The arc continues the line arriving at the start
// marker (from the start spot, or from the previous curve's end).
class Curve : public engine::Behaviour {
public:
    static constexpr int kMaxPoints = 1000;

    float CurveRadius = 30.0f;  // world units
    float CurveAngle = 45.0f;   // total turn in degrees; positive turns left, negative right
    bool DrawVerticalDebug = true;
    bool IsForcingPosition = true;
    bool ResetPosition = false;

    float Length = 0.0f;  // summed distance between consecutive arc points
    engine::Vector3 StartPosition;
    engine::Vector3 EndPosition;
    engine::Vector3 StartDirection;
    engine::Vector3 EndDirection;
    std::vector<engine::Vector3> PathPoints;
    bool IsCreated = false;

    // Number of arc points: 0.4 per degree per unit of radius, capped at kMaxPoints.
    static int PointCount(float radius, float angle);
    // The arc from start, leaving it along the horizontal direction from previous to start.
    static std::vector<engine::Vector3> ArcPoints(engine::Vector3 start, engine::Vector3 previous,
                                                  float radius, float angle);

    // Builds the points; unforced it is an authoring step and does nothing while the game runs. A curve
    // without a marker or with fewer than two arc points is refused with an error and stays unbuilt.
    void CreatePathPoints(bool forceCreate);
    PositionData GetPreviousPathPoint();
    engine::Vector3 GetTangent(int index) const;
};
