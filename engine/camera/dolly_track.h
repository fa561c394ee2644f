#pragma once
// A smooth path through waypoints (local to the track's transform), and the conversions between its
// units: path units (0 at the first waypoint, 1 at the second, ...), distance in metres and normalised 0..1.

#include <vector>

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"
#include "engine/scene/component.h"

namespace engine {

enum class PathPositionUnits { PathUnits = 0, Distance = 1, Normalized = 2 };

class DollyTrack : public Component {
public:
    std::vector<Vector3> waypoints;  // local positions
    bool looped = false;             // the last waypoint joins back to the first
    int resolution = 20;             // samples per segment for lengths, >= 1

    // Path units run over [MinPos(), MaxPos()]: waypoints - 1 segments, or one more when looped.
    float MinPos() const { return 0.0f; }
    float MaxPos() const;
    // Clamped into range, or wrapped when looped.
    float ClampPos(float pathUnits) const;

    // The curve is a Catmull-Rom spline: it passes through every waypoint with a continuous tangent.
    Vector3 EvaluateLocalPosition(float pathUnits) const;
    Vector3 EvaluatePosition(float pathUnits) const;  // world
    Vector3 EvaluateTangent(float pathUnits) const;   // world, unit length (forward when degenerate)
    // Facing along the path with the track's up.
    Quaternion EvaluateOrientation(float pathUnits) const;

    // World length in metres, from resolution samples per segment.
    float PathLength() const;
    float ToPathUnits(float value, PathPositionUnits units) const;
    float FromPathUnits(float pathUnits, PathPositionUnits units) const;

private:
    int SegmentCount() const;
    Vector3 Point(int index) const;  // with the ends extended for a non-looped path
};

}  // namespace engine
