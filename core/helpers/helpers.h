#pragma once

#include "engine/base/quaternion.h"
#include "engine/base/vector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Platform tests, random values, segment geometry and the texts of times, places and ordinals.
class Helpers {
public:
    // Nothing for a missing array, else a copy.
    template <class T>
    static std::optional<std::vector<T>> CopyArray(const std::optional<std::vector<T>>& array) {
        return array;
    }

    static bool IsMobile() { return false; }
    static bool IsAndroid() { return false; }
    static bool IsIOS() { return false; }

    static float RandomFloat01();  // [0, 1], both ends
    static bool RandomBool() { return RandomFloat01() < 0.5f; }
    static float RandomSign() { return RandomFloat01() < 0.5f ? -1.0f : 1.0f; }
    static float Random(float x);  // [-x, x]
    // Components uniform in [-1, 1], normalised; zero when their length is 1e-5 or less.
    static engine::Vector3 RandomUnitVector();
    static engine::Vector3 RandomUnitVectorY0();
    // Euler angles (random in [-maxAngle, maxAngle], the same again, 0) degrees.
    static engine::Quaternion GetRandomSpread(float maxAngle);

    static bool IsACloserToTargetThanB(engine::Vector3 target, engine::Vector3 a, engine::Vector3 b);
    // The projection of point onto the segment; a segment of length 1e-5 or less gives its start.
    static engine::Vector3 GetClosestPointOnLineSegment(engine::Vector3 point, engine::Vector3 line_start,
                                                        engine::Vector3 line_end);
    // Uses the x and y components.
    static bool IsPointOnRightSideOfLineSegment(engine::Vector3 point, engine::Vector3 lineStart,
                                                engine::Vector3 lineEnd);
    // dot(b - a, value - a) / |b - a|^2 in [0, 1]; 0 when a equals b.
    static float InverseLerp(engine::Vector3 a, engine::Vector3 b, engine::Vector3 value);

    // Exactly decimalAmount decimals, rounded; no separator for decimalAmount <= 0.
    static std::string FormatRaceTime(float time, int decimalAmount);
    static std::string FormatTimeValue(int i) { return std::to_string(i); }
    // 1st, 2nd, 3rd, 4th, 11th..13th; the number alone for 0 and below.
    static std::string FormatPlacement(int placement);
    // As above, and negative numbers get "th".
    static std::string AddOrdinalIndicator(int i);
    static std::string GetRandomString(int length);
    // The app's version text as a number; 0 after "WTF?? " + the text when it does not read.
    static float GetGameVersion();
    static float GetGameVersion(std::string_view version);
    static std::string GetStringInSmallerSizeByPercent(int percent, std::string_view text) {
        return "<size=" + std::to_string(percent) + "%>" + std::string(text) + "</size>";
    }
};
