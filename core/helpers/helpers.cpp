/*
 * Draws random values and directions, answers distance and segment questions, and builds the short
 * texts shown for times, places and versions. The functions keep no state of their own: randomness
 * comes from engine::Random, and clamping and distances from ExtensionMehtods. Degenerate
 * geometry, such as a near-zero vector or a segment without length, gets a fixed answer instead of
 * a division by zero.
 */
#include "core/helpers/helpers.h"

#include "core/helpers/extension_methods.h"
#include "engine/base/log.h"
#include "engine/base/random.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

float Helpers::RandomFloat01() {
    return engine::Random::Value();
}

float Helpers::Random(float x) {
    return engine::Random::Range(-x, x);
}

engine::Vector3 Helpers::RandomUnitVector() {
    const engine::Vector3 v{Random(1.0f), Random(1.0f), Random(1.0f)};
    const float length = v.Magnitude();
    // The length test comes before the division, so a caller that needs a real direction must be
    // ready for a zero vector.
    return length <= 1e-5f ? engine::Vector3{} : v / length;
}

engine::Vector3 Helpers::RandomUnitVectorY0() {
    const engine::Vector3 v{Random(1.0f), 0.0f, Random(1.0f)};
    const float length = v.Magnitude();
    return length <= 1e-5f ? engine::Vector3{} : v / length;
}

engine::Quaternion Helpers::GetRandomSpread(float maxAngle) {
    // Two separate draws, so pitch and yaw differ; the named locals also fix their order, which
    // function arguments would leave unspecified.
    const float x = Random(maxAngle);
    const float y = Random(maxAngle);
    return engine::Quaternion::Euler(x, y, 0.0f);
}

bool Helpers::IsACloserToTargetThanB(engine::Vector3 target, engine::Vector3 a, engine::Vector3 b) {
    // A tie counts as closer: with both points 5 away the answer is true, whichever is passed as
    // a.
    return ExtensionMehtods::Distance(target, a) <= ExtensionMehtods::Distance(target, b);
}

engine::Vector3 Helpers::GetClosestPointOnLineSegment(engine::Vector3 point, engine::Vector3 start,
                                                      engine::Vector3 end) {
    const engine::Vector3 along = end - start;
    const float length = along.Magnitude();
    const engine::Vector3 d = length <= 1e-5f ? engine::Vector3{} : along / length;
    // t is the distance along the segment, not a fraction. From (0,0,0) to (10,0,0), point
    // (13,4,0) projects to 13, is clamped to 10 and gives the end. Without length, d is zero, so t
    // is 0 and the start comes back.
    const float t = ExtensionMehtods::Clamp(engine::Vector3::Dot(point - start, d), 0.0f, length);
    return start + d * t;
}

bool Helpers::IsPointOnRightSideOfLineSegment(engine::Vector3 p, engine::Vector3 a, engine::Vector3 b) {
    // Sign of a 2D cross product; the comparison is strict, so a point exactly on the line gives
    // false.
    return (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y) > 0.0f;
}

float Helpers::InverseLerp(engine::Vector3 a, engine::Vector3 b, engine::Vector3 value) {
    const engine::Vector3 ab = b - a;
    const float sq = ab.SqrMagnitude();
    if (sq == 0.0f) return 0.0f;
    // Dividing by the squared length gives a fraction without a square root: a = (0,0,0), b =
    // (10,0,0), value = (4,3,0) gives 40 / 100 = 0.4.
    return ExtensionMehtods::Clamp01(engine::Vector3::Dot(ab, value - a) / sq);
}

std::string Helpers::FormatRaceTime(float time, int decimalAmount) {
    char buf[64];
    // A negative precision would make printf fall back to six decimals, hence the floor at 0.
    // Seconds are not split into minutes: 83.456 with 2 decimals gives "83.46".
    std::snprintf(buf, sizeof buf, "%.*f", decimalAmount > 0 ? decimalAmount : 0, static_cast<double>(time));
    return buf;
}

std::string Helpers::FormatPlacement(int placement) {
    if (placement <= 0) return std::to_string(placement);
    const int hundred = placement % 100;
    // The teens must be caught before the last digit is looked at: 112 leaves 12 and gets "th",
    // while 122 leaves 22 and goes on to "nd".
    if (hundred == 11 || hundred == 12 || hundred == 13) return std::to_string(placement) + "th";
    switch (placement % 10) {
        case 1:
            return std::to_string(placement) + "st";
        case 2:
            return std::to_string(placement) + "nd";
        case 3:
            return std::to_string(placement) + "rd";
        default:
            return std::to_string(placement) + "th";
    }
}

std::string Helpers::AddOrdinalIndicator(int i) {
    // The remainder keeps the sign of i, so -1 gives -1, matches no case and ends as "-1th".
    // Unlike FormatPlacement, 0 becomes "0th".
    const int ten = i % 10, hundred = i % 100;
    if (ten == 1 && hundred != 11) return std::to_string(i) + "st";
    if (ten == 2 && hundred != 12) return std::to_string(i) + "nd";
    if (ten == 3 && hundred != 13) return std::to_string(i) + "rd";
    return std::to_string(i) + "th";
}

std::string Helpers::GetRandomString(int length) {
    static constexpr std::string_view kChars =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < length; ++i) {
        // The upper bound has to be exclusive, as the 62 characters have indices 0 to 61. A length
        // of 0 or less skips the loop and gives an empty string.
        out += kChars[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(kChars.size())))];
    }
    return out;
}

float Helpers::GetGameVersion() {
    return GetGameVersion(TB_APP_VERSION);
}

float Helpers::GetGameVersion(std::string_view version) {
    // strtof needs a terminated string, which a string_view does not promise, so the text is
    // copied first.
    const std::string text(version);
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // The whole text must be consumed: "1.2.3" stops at the second dot and is refused. Empty text
    // needs its own test, because there end already equals the end of the text.
    if (text.empty() || end != text.c_str() + text.size()) {
        engine::Log::Error("WTF?? " + text);
        return 0.0f;
    }
    return value;
}
