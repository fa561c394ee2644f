/*
 * The arithmetic of the replay: finding samples by time, blending them into a pose, and turning
 * the gap between two poses into velocities. It keeps no state; callers pass in their last index,
 * so searches go forward only.
 */
#include "bike/ghost/ghost_pose.h"

#include <algorithm>
#include <cmath>

#include "engine/base/mathf.h"

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace ghost_pose {

std::size_t SegmentAt(const std::vector<TrackDataPoint>& points, float t, std::size_t from) {
    std::size_t i = from;
    // Stops at the last pair, so i + 1 stays valid: times 0, 1, 2 with t = 5 give 1.
    while (i + 2 < points.size() && points[i + 1].Time < t)
        ++i;
    return i;
}

float Factor(const TrackDataPoint& a, const TrackDataPoint& b, float t) {
    // Equal times would divide by zero.
    if (a.Time == b.Time) return 0.0f;
    return Mathf::Clamp01((t - a.Time) / (b.Time - a.Time));
}

std::size_t InputSampleAt(const std::vector<TrackDataPoint>& points, float g, std::size_t from) {
    std::size_t k = from;
    while (k + 1 < points.size() && points[k + 1].Time < g)
        ++k;
    return k;
}

float InterpolatePitch(float a, float b, float f) {
    // Takes the short way: from 170 to -170 at f = 0.5 gives 180, not 0.
    const float pitch = a + Mathf::DeltaAngle(a, b) * f;
    // Back into (-180, 180].
    float wrapped = Mathf::Repeat(pitch + 180.0f, 360.0f) - 180.0f;
    if (wrapped <= -180.0f) wrapped += 360.0f;
    return wrapped;
}

float VersusOffset(float g, float distanceToPlayer) {
    const float offset = TournamentStartBikeOffset +
                         (TournamentGameplayBikeOffset - TournamentStartBikeOffset) * Mathf::Clamp01(g);
    if (!TournamentUseOffsetOnlyIfNearPlayer) return offset;
    // At half the limit distance, from g = 1 on, half the offset remains.
    return offset *
           (1.0f - Mathf::Clamp01(std::min(distanceToPlayer / TournamentOffsetDistanceForPlayerBike, g)));
}

Quaternion TargetRotation(float pitch, float heading) {
    return Quaternion::Euler(-pitch, heading, 0.0f);
}

Vector3 LinearVelocity(Vector3 from, Vector3 to, float dt) {
    return (to - from) / dt;
}

std::optional<Vector3> AngularVelocity(Quaternion from, Quaternion to, float dt) {
    // The turn that, applied after from, gives to.
    Quaternion delta = Quaternion::Normalize(to * Quaternion::Inverse(from));
    if (!std::isfinite(delta.w) || !IsFinite({delta.x, delta.y, delta.z})) return std::nullopt;
    if (delta.w < 0.0f) delta = {-delta.x, -delta.y, -delta.z, -delta.w};  // the short way round
    const Vector3 v{delta.x, delta.y, delta.z};
    const float s = v.Magnitude();
    Vector3 omega;
    // atan2 keeps small turns exact, where acos of w would lose them.
    if (s > 0.0f) omega = v * (2.0f * std::atan2(s, delta.w) / (s * dt));
    if (!IsFinite(omega)) return std::nullopt;
    return omega;
}

bool IsFinite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace ghost_pose
