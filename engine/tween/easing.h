#pragma once

#include <optional>
#include <string_view>

namespace engine {

// The standard named easing curves, stored by number in content.
enum class EaseType {
    EaseInQuad = 0,
    EaseOutQuad = 1,
    EaseInOutQuad = 2,
    EaseInCubic = 3,
    EaseOutCubic = 4,
    EaseInOutCubic = 5,
    EaseInQuart = 6,
    EaseOutQuart = 7,
    EaseInOutQuart = 8,
    EaseInQuint = 9,
    EaseOutQuint = 10,
    EaseInOutQuint = 11,
    EaseInSine = 12,
    EaseOutSine = 13,
    EaseInOutSine = 14,
    EaseInExpo = 15,
    EaseOutExpo = 16,
    EaseInOutExpo = 17,
    EaseInCirc = 18,
    EaseOutCirc = 19,
    EaseInOutCirc = 20,
    Linear = 21,
    Spring = 22,
    EaseInBounce = 23,
    EaseOutBounce = 24,
    EaseInOutBounce = 25,
    EaseInBack = 26,
    EaseOutBack = 27,
    EaseInOutBack = 28,
    EaseInElastic = 29,
    EaseOutElastic = 30,
    EaseInOutElastic = 31,
};

inline constexpr int kEaseTypeCount = 32;

// Value of the curve going from 0 to 1 at t, with t clamped to [0, 1]. Back, elastic and spring overshoot
// outside 0..1 between the ends. The exponential curves are the plain power forms, so EaseInExpo(0) is
// 2^-10 rather than exactly 0. Back overshoots with 1.70158; elastic uses amplitude 1, period 0.3 (0.45 for
// in-out). A number outside the enum behaves as Linear.
float Ease01(EaseType curve, float t);

// start + (end - start) * Ease01(curve, t).
float Ease(EaseType curve, float start, float end, float t);

// Enum name ("EaseOutBack"), or "" for a number outside the enum.
std::string_view EaseTypeName(EaseType curve);
// Name or decimal number to the curve; nullopt when neither matches.
std::optional<EaseType> ParseEaseType(std::string_view text);

}  // namespace engine
