/*
 * Builds a flat arc of points and its unit tangents from a start marker, a radius and an angle.
 * CreatePathPoints asks GetPreviousPathPoint where the arriving line comes from; that rebuilds the
 * curve before this one, and so on back towards the start spot. ArcPoints then swings the start
 * point about a centre, and length and directions are read off the result. GetTangent reads the
 * stored points, so the curve must be built first.
 */
#include "level/curve.h"

#include <cmath>

#include "core/catalogues/level_meta_data.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/base/quaternion.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "level/start_spot.h"

using engine::Quaternion;
using engine::Vector3;

namespace {
Vector3 UnitOrZero(Vector3 v) {
    const float m = v.Magnitude();
    return m < 0.00001f ? Vector3::zero() : v / m;
}
}  // namespace

int Curve::PointCount(float radius, float angle) {
    const double n = static_cast<double>(radius) * 0.4 * std::fabs(static_cast<double>(angle));
    // Written as a negated test so that NaN also gives 0. Radius 30 and angle 45 give 30 * 0.4 *
    // 45 = 540 points; the cap is compared before the cast, so a huge value cannot overflow the
    // int.
    if (!(n > 0.0)) return 0;
    return n >= kMaxPoints ? kMaxPoints : static_cast<int>(n);
}

std::vector<Vector3> Curve::ArcPoints(Vector3 start, Vector3 previous, float radius, float angle) {
    const int n = PointCount(radius, angle);
    std::vector<Vector3> points;
    if (n < 2) return points;
    // With start and previous on one vertical line this is zero, and all points fall on start.
    const Vector3 d = UnitOrZero(Vector3(start.x - previous.x, 0.0f, start.z - previous.z));
    // The centre lies to the left of the arriving line for a left turn, to the right for a right turn.
    const Vector3 r = Quaternion::Euler(0.0f, angle >= 0.0f ? -90.0f : 90.0f, 0.0f) * (d * radius);
    const Vector3 centre = start + r;
    points.reserve(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        // j / n stays below 1, so the arc ends one step short: of 45 degrees in 540 points the
        // last is turned by about 44.92.
        const float turn = -(static_cast<float>(j) / static_cast<float>(n)) * angle;
        points.push_back(centre + Quaternion::Euler(0.0f, turn, 0.0f) * (start - centre));
    }
    return points;
}

void Curve::CreatePathPoints(bool forceCreate) {
    if (!forceCreate && engine::Application::isPlaying()) return;
    const engine::Transform& t = transform();
    const int markers = t.ChildCount();
    if (markers == 0 || PointCount(CurveRadius, CurveAngle) < 2) {
        engine::Log::Error("Curve needs a marker and at least two arc points: " + gameObject().name());
        PathPoints.clear();
        IsCreated = false;
        return;
    }
    IsCreated = true;
    StartPosition = t.GetChild(0)->Position();
    EndPosition = t.GetChild(markers - 1)->Position();
    const Vector3 q = GetPreviousPathPoint().Position;
    StartDirection = Vector3(StartPosition.x - q.x, 0.0f, StartPosition.z - q.z);
    PathPoints = ArcPoints(StartPosition, q, CurveRadius, CurveAngle);
    Length = 0.0f;
    for (std::size_t j = 1; j < PathPoints.size(); ++j)
        Length += Vector3::Distance(PathPoints[j - 1], PathPoints[j]);
    const std::size_t n = PathPoints.size();
    if (markers == 1) {
        EndPosition = PathPoints.back();
    } else {
        StartDirection = UnitOrZero(PathPoints[1] - PathPoints[0]);
    }
    EndDirection = UnitOrZero(PathPoints[n - 1] - PathPoints[n - 2]);
}

PositionData Curve::GetPreviousPathPoint() {
    StartSpot* start = engine::FindObjectOfType<StartSpot>();
    if (start == nullptr) return {transform().Position(), transform().Forward()};
    if (const LevelMetaData* meta = start->GetComponentInParent<LevelMetaData>(true)) {
        const std::vector<Curve*> curves = meta->GetComponentsInChildren<Curve>(true);
        // Starts at 1 because the first curve has none before it and falls through to the start
        // spot.
        for (std::size_t i = 1; i < curves.size(); ++i) {
            if (curves[i] != this) continue;
            Curve& previous = *curves[i - 1];
            // Forced, as an unforced call would do nothing while the game runs.
            previous.CreatePathPoints(true);
            return {previous.EndPosition, previous.EndDirection};
        }
    }
    return {start->transform().Position(), start->transform().Forward()};
}

Vector3 Curve::GetTangent(int index) const {
    const int n = static_cast<int>(PathPoints.size());
    if (n < 2 || index < 0 || index >= n) return Vector3::zero();
    // The last point has no next one, so it takes the step that arrives there.
    if (index == n - 1) return UnitOrZero(PathPoints[n - 1] - PathPoints[n - 2]);
    return UnitOrZero(PathPoints[index + 1] - PathPoints[index]);
}

REFLECT(Curve, FIELD(CurveRadius), FIELD(CurveAngle), FIELD(DrawVerticalDebug), FIELD(IsForcingPosition),
        FIELD(ResetPosition));
