/*
 * Independent helpers without shared state for vectors, rotations, transforms, number parsing and
 * countdown texts. The geometry functions take and return angles in degrees. The stepping
 * functions return the target itself once it is within reach, so repeated calls arrive exactly
 * instead of circling it.
 */
#include "core/helpers/extension_methods.h"

#include "engine/scene/transform.h"

#include <charconv>
#include <cmath>

float ExtensionMehtods::DistanceIgnoreY(engine::Vector3 v, engine::Vector3 other) {
    const float dx = v.x - other.x, dz = v.z - other.z;
    return std::sqrt(dx * dx + dz * dz);
}

float ExtensionMehtods::Angle(engine::Vector3 v, engine::Vector3 other) {
    const float d = std::sqrt(v.SqrMagnitude() * other.SqrMagnitude());
    // A vector of almost no length has no direction, and the division below would be meaningless.
    if (d < 1e-15f) return 0.0f;
    // Rounding can push the cosine slightly past 1, where acos gives NaN.
    return std::acos(Clamp(engine::Vector3::Dot(v, other) / d, -1.0f, 1.0f)) * 57.29578f;
}

engine::Vector3 ExtensionMehtods::Lerp(engine::Vector3 v, engine::Vector3 target, float t) {
    return v + (target - v) * Clamp01(t);
}

float ExtensionMehtods::MoveTowards(float f, float target, float maxDelta) {
    if (std::abs(target - f) <= maxDelta) return target;
    // From 0 towards 10 by 3 gives 3; a negative maxDelta moves away from the target.
    return f + maxDelta * (target - f >= 0.0f ? 1.0f : -1.0f);
}

engine::Vector3 ExtensionMehtods::MoveTowards(engine::Vector3 v, engine::Vector3 target, float maxDelta) {
    const engine::Vector3 d = target - v;
    const float sq = d.SqrMagnitude();
    // Equal points must return here, or the division below would be by zero.
    if (sq == 0.0f || (maxDelta >= 0.0f && sq <= maxDelta * maxDelta)) return target;
    return v + d / std::sqrt(sq) * maxDelta;
}

engine::Quaternion ExtensionMehtods::MoveTowards(engine::Quaternion q, engine::Quaternion target,
                                                 float maxDelta) {
    // q and -q are the same rotation, so the sign of the dot product is dropped.
    const float k = std::min(std::abs(engine::Quaternion::Dot(q, target)), 1.0f);
    if (k > 0.999999f) return target;
    const float angle = 2.0f * std::acos(k) * 57.29578f;
    if (angle == 0.0f) return target;
    // The step becomes a fraction of the whole angle: 10 of 40 degrees is 0.25.
    return engine::Quaternion::SlerpUnclamped(q, target, std::min(1.0f, maxDelta / angle));
}

bool ExtensionMehtods::ApproximatelyEquals(engine::Vector3 v, engine::Vector3 another, float epsilon) {
    // Each axis is compared by itself, and a difference of exactly epsilon does not pass.
    return std::abs(v.x - another.x) < epsilon && std::abs(v.y - another.y) < epsilon &&
           std::abs(v.z - another.z) < epsilon;
}

bool ExtensionMehtods::ApproximatelyEquals(engine::Quaternion q, engine::Quaternion another) {
    return std::abs(q.x - another.x) < 0.001f && std::abs(q.y - another.y) < 0.001f &&
           std::abs(q.z - another.z) < 0.001f && std::abs(q.w - another.w) < 0.001f;
}

engine::Vector3 ExtensionMehtods::Average(const std::vector<engine::Vector3>* vectors) {
    if (!vectors) {
        engine::Log::Error("Trying to calculate the average of null vector collection!!");
        return {};
    }
    if (vectors->empty()) return {};
    engine::Vector3 sum;
    for (const engine::Vector3& v : *vectors)
        sum = sum + v;
    return sum / static_cast<float>(vectors->size());
}

std::optional<int> ExtensionMehtods::ToInt(std::string_view s) {
    int v = 0;
    const char* begin = s.data();
    // std::from_chars does not accept a leading plus.
    if (!s.empty() && s[0] == '+') ++begin;
    auto res = std::from_chars(begin, s.data() + s.size(), v);
    // The whole text must be used, so "12a" and " 12" are refused, as is a number too large for
    // int.
    if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

void ExtensionMehtods::ResetLocalData(engine::Transform& transform) {
    transform.SetLocalPosition(engine::Vector3::zero());
    transform.SetLocalRotation(engine::Quaternion::identity());
    transform.SetLocalScale(engine::Vector3::one());
}

std::string ExtensionMehtods::GetTimeRemaingString(std::int64_t totalSeconds, int p) {
    if (totalSeconds <= 0) return "0m 0s";
    // For 90061 seconds these are 1, 1, 1, 1: p = 2 gives "1d 1h", p = 3 adds "1m" and p = 4 also
    // "1s".
    const std::int64_t d = totalSeconds / 86400, h = totalSeconds / 3600 % 24, m = totalSeconds / 60 % 60,
                       s = totalSeconds % 60;
    std::string out;
    if (d >= 1) out += std::to_string(d) + "d ";
    if (d >= 1 || h >= 1) out += std::to_string(h) + "h ";
    bool seconds = false;
    if (p >= 3 || d == 0) {
        out += std::to_string(m) + "m ";
        if (p >= 4 || (p == 3 && d == 0)) {
            out += std::to_string(s) + "s ";
            seconds = true;
        }
    }
    // Below an hour seconds are shown whatever p is, so 61 gives "1m 1s"; the flag prevents
    // writing them twice.
    if (!seconds && d == 0 && h == 0) out += std::to_string(s) + "s ";
    // Drops the trailing space; at least one unit has been written by now.
    out.pop_back();
    return out;
}

std::string ExtensionMehtods::GetTimeRemaingString(std::int64_t totalSeconds) {
    // Shows at most two units: 3725 gives "1h 2m", 45 gives "45s", and negative input gives "0s".
    const std::int64_t h = totalSeconds / 3600, m = totalSeconds / 60 % 60, s = totalSeconds % 60;
    if (h >= 1) return std::to_string(h) + "h " + std::to_string(m) + "m";
    if (m >= 1) return std::to_string(m) + "m " + std::to_string(s) + "s";
    return std::to_string(std::max<std::int64_t>(s, 0)) + "s";
}
