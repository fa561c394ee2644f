/*
 * Evaluates a spline through the waypoints and converts between path units, distance and the
 * normalised range. Tangents and lengths are measured between world positions, so the transform's
 * scale counts. Nothing is cached: a distance conversion walks the samples again, and ToPathUnits
 * walks them once for the total and once more for the search.
 */
#include "engine/camera/dolly_track.h"

#include <cmath>

#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace engine {

REFLECT(DollyTrack, FIELD(waypoints), FIELD(looped), FIELD(resolution));

int DollyTrack::SegmentCount() const {
    const int n = static_cast<int>(waypoints.size());
    if (n < 2) return 0;
    // Four waypoints make 3 segments, or 4 when looped.
    return looped ? n : n - 1;
}

float DollyTrack::MaxPos() const {
    return static_cast<float>(SegmentCount());
}

float DollyTrack::ClampPos(float pathUnits) const {
    const float max = MaxPos();
    // NaN and infinity must not reach the integer conversion in EvaluateLocalPosition.
    if (max <= 0.0f || !std::isfinite(pathUnits)) return 0.0f;
    if (looped) return Mathf::Repeat(pathUnits, max);
    return Mathf::Clamp(pathUnits, 0.0f, max);
}

// An open track needs at least two waypoints here, since a point past the end is built from the
// last two.
Vector3 DollyTrack::Point(int index) const {
    const int n = static_cast<int>(waypoints.size());
    // The second modulo handles negative indices: with n = 4, -1 gives (-1 + 4) % 4 = 3.
    if (looped) return waypoints[static_cast<size_t>(((index % n) + n) % n)];
    // Past the ends: the end point mirrored through its neighbour keeps the end tangent straight.
    if (index < 0) return waypoints[0] * 2.0f - waypoints[1];
    if (index >= n)
        return waypoints[static_cast<size_t>(n - 1)] * 2.0f - waypoints[static_cast<size_t>(n - 2)];
    return waypoints[static_cast<size_t>(index)];
}

Vector3 DollyTrack::EvaluateLocalPosition(float pathUnits) const {
    if (waypoints.empty()) return Vector3::zero();
    if (waypoints.size() == 1) return waypoints[0];
    const float p = ClampPos(pathUnits);
    int i = static_cast<int>(std::floor(p));
    // At the open end p equals the segment count: with 4 waypoints, p = 3 becomes segment 2 at t =
    // 1, which is the last waypoint.
    if (i >= SegmentCount()) i = SegmentCount() - 1;
    const float t = p - static_cast<float>(i);
    const Vector3 p0 = Point(i - 1), p1 = Point(i), p2 = Point(i + 1), p3 = Point(i + 2);
    const float t2 = t * t, t3 = t2 * t;
    // Gives p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the curve between them.
    return 0.5f * (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
                   (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3);
}

Vector3 DollyTrack::EvaluatePosition(float pathUnits) const {
    return transform().TransformPoint(EvaluateLocalPosition(pathUnits));
}

Vector3 DollyTrack::EvaluateTangent(float pathUnits) const {
    const float h = 1e-3f;
    const float p = ClampPos(pathUnits);
    // On a loop the samples may leave the range, as ClampPos wraps them; on an open track they
    // stay inside, which gives a one-sided difference at the ends.
    const float a = looped ? p - h : Mathf::Max(p - h, 0.0f);
    const float b = looped ? p + h : Mathf::Min(p + h, MaxPos());
    const Vector3 d = EvaluatePosition(b) - EvaluatePosition(a);
    const Vector3 n = d.Normalized();
    return n == Vector3::zero() ? transform().Forward() : n;
}

Quaternion DollyTrack::EvaluateOrientation(float pathUnits) const {
    return Quaternion::LookRotation(EvaluateTangent(pathUnits), transform().Up());
}

float DollyTrack::PathLength() const {
    return FromPathUnits(MaxPos(), PathPositionUnits::Distance);
}

float DollyTrack::FromPathUnits(float pathUnits, PathPositionUnits units) const {
    const float max = MaxPos();
    if (units == PathPositionUnits::PathUnits) return pathUnits;
    if (units == PathPositionUnits::Normalized) return max > 0.0f ? ClampPos(pathUnits) / max : 0.0f;
    // On a loop ClampPos would wrap max to 0, so the exact end is kept to let PathLength return
    // the full length.
    const float target = pathUnits >= max && (!looped || pathUnits == max) ? max : ClampPos(pathUnits);
    const int steps = Mathf::Max(resolution, 1);
    const float step = 1.0f / static_cast<float>(steps);
    float length = 0.0f;
    Vector3 prev = EvaluatePosition(0.0f);
    for (int k = 1;; ++k) {
        const float u = Mathf::Min(static_cast<float>(k) * step, target);
        const Vector3 next = EvaluatePosition(u);
        length += Vector3::Distance(prev, next);
        prev = next;
        if (u >= target) break;
    }
    return length;
}

float DollyTrack::ToPathUnits(float value, PathPositionUnits units) const {
    const float max = MaxPos();
    if (units == PathPositionUnits::PathUnits) return ClampPos(value);
    // On a loop of 4 segments, 1.25 gives 5, which wraps to 1.
    if (units == PathPositionUnits::Normalized) return ClampPos(value * max);
    // Distance: walk the samples until the length is reached, then interpolate within the sample.
    const float total = PathLength();
    if (total <= 0.0f) return 0.0f;
    if (looped) value = Mathf::Repeat(value, total);
    if (value <= 0.0f) return 0.0f;
    if (value >= total) return max;
    const int steps = Mathf::Max(resolution, 1);
    const float step = 1.0f / static_cast<float>(steps);
    float length = 0.0f;
    float prevU = 0.0f;
    Vector3 prev = EvaluatePosition(0.0f);
    for (int k = 1; prevU < max; ++k) {
        const float u = Mathf::Min(static_cast<float>(k) * step, max);
        const Vector3 next = EvaluatePosition(u);
        const float piece = Vector3::Distance(prev, next);
        // With length 3, piece 2, value 4 and samples at 0.5 and 1, the result is 0.5 + 0.5 * 1 /
        // 2 = 0.75. The test on piece keeps coincident samples from dividing by zero.
        if (length + piece >= value && piece > 0.0f) return prevU + (u - prevU) * (value - length) / piece;
        length += piece;
        prev = next;
        prevU = u;
    }
    return max;
}

}  // namespace engine
