/*
 * Turns progress t into an eased fraction for a chosen curve, and converts curves to and from
 * text. Ease01 clamps t and then applies one formula per curve, handing the bounce and elastic
 * shapes to the helpers above it; Ease stretches the fraction over a start and end value. Nothing
 * is stored between calls. The name table, the enum numbers and kEaseTypeCount must agree, because
 * both text lookups index by enum value.
 */
#include "engine/tween/easing.h"

#include <array>
#include <charconv>
#include <cmath>

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas that meet at 1, with k = 2.75 squared so that the first reaches 1 at t = 1/2.75.
// Each later arc is centred on its own low point: the second has its bottom, 0.75, at 1.5/2.75,
// and half a unit (0.5/2.75) to either side adds 0.25, giving 1 again. Changing k, a centre or an
// offset alone breaks the joins.
float OutBounce(float t) {
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return k * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

// Penner's elastic with amplitude 1: the phase offset is period / 4.
float InElastic(float t, float period) {
    // The ends are returned exactly because the wave does not vanish there: with period 0.3 the
    // formula at t = 0 would give about -0.0005.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = period / 4.0f;
    t -= 1.0f;
    return -(std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
}

float OutElastic(float t, float period) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    const float s = period / 4.0f;
    // The phase offset makes the sine -1 at t = 0, so the curve leaves from -1 + 1 = 0, and the
    // power term then shrinks the swing around 1.
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period) + 1.0f;
}

float InOutElastic(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    constexpr float period = 0.3f * 1.5f;
    const float s = period / 4.0f;
    // Remaps 0..1 to -1..1 so that the swing grows before the middle and decays after it. At 0 the
    // wave is -1, and both branches give 0.5 there.
    t = t * 2.0f - 1.0f;
    const float wave = std::sin((t - s) * (2.0f * kPi) / period);
    if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * wave;
    return 0.5f * std::pow(2.0f, -10.0f * t) * wave + 1.0f;
}

// Entry i must be the name of enum value i. A missing entry would still compile, shifting the
// later names and leaving an empty one at the end.
constexpr std::array<std::string_view, kEaseTypeCount> kNames = {
    "EaseInQuad",     "EaseOutQuad",     "EaseInOutQuad",  "EaseInCubic", "EaseOutCubic",  "EaseInOutCubic",
    "EaseInQuart",    "EaseOutQuart",    "EaseInOutQuart", "EaseInQuint", "EaseOutQuint",  "EaseInOutQuint",
    "EaseInSine",     "EaseOutSine",     "EaseInOutSine",  "EaseInExpo",  "EaseOutExpo",   "EaseInOutExpo",
    "EaseInCirc",     "EaseOutCirc",     "EaseInOutCirc",  "Linear",      "Spring",        "EaseInBounce",
    "EaseOutBounce",  "EaseInOutBounce", "EaseInBack",     "EaseOutBack", "EaseInOutBack", "EaseInElastic",
    "EaseOutElastic", "EaseInOutElastic"};

}  // namespace

float Ease01(EaseType curve, float t) {
    if (!(t > 0.0f)) t = 0.0f;  // also maps NaN to the start
    if (t > 1.0f) t = 1.0f;
    switch (curve) {
        case EaseType::EaseInQuad:
            return t * t;
        case EaseType::EaseOutQuad:
            return -t * (t - 2.0f);
        case EaseType::EaseInOutQuad:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t;
            // The second half restarts at 0 and runs the falling parabola from 0.5 to 1. For input
            // 0.75, t is 0.5 here and the result is 0.875.
            t -= 1.0f;
            return -0.5f * (t * (t - 2.0f) - 1.0f);
        case EaseType::EaseInCubic:
            return t * t * t;
        case EaseType::EaseOutCubic:
            t -= 1.0f;
            return t * t * t + 1.0f;
        case EaseType::EaseInOutCubic:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t;
            // Shifting by 2 puts the second half on -1..0, where the cube climbs back to 0. Input
            // 0.75 becomes -0.5, giving 0.5 * (2 - 0.125) = 0.9375.
            t -= 2.0f;
            return 0.5f * (t * t * t + 2.0f);
        case EaseType::EaseInQuart:
            return t * t * t * t;
        case EaseType::EaseOutQuart:
            t -= 1.0f;
            // An even power loses the sign of t, so the whole term is negated here, unlike in the
            // cubic and quintic forms.
            return -(t * t * t * t - 1.0f);
        case EaseType::EaseInOutQuart:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t;
            t -= 2.0f;
            return -0.5f * (t * t * t * t - 2.0f);
        case EaseType::EaseInQuint:
            return t * t * t * t * t;
        case EaseType::EaseOutQuint:
            t -= 1.0f;
            return t * t * t * t * t + 1.0f;
        case EaseType::EaseInOutQuint:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * t * t * t * t * t;
            t -= 2.0f;
            return 0.5f * (t * t * t * t * t + 2.0f);
        case EaseType::EaseInSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case EaseType::EaseOutSine:
            return std::sin(t * kPi / 2.0f);
        case EaseType::EaseInOutSine:
            return -0.5f * (std::cos(kPi * t) - 1.0f);
        case EaseType::EaseInExpo:
            return std::pow(2.0f, 10.0f * (t - 1.0f));
        case EaseType::EaseOutExpo:
            // Ends at 1 - 2^-10, about 0.999, rather than exactly 1.
            return 1.0f - std::pow(2.0f, -10.0f * t);
        case EaseType::EaseInOutExpo:
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
            t -= 1.0f;
            return 0.5f * (2.0f - std::pow(2.0f, -10.0f * t));
        case EaseType::EaseInCirc:
            // The clamp above keeps the root's argument from going negative, which would yield
            // NaN.
            return 1.0f - std::sqrt(1.0f - t * t);
        case EaseType::EaseOutCirc:
            t -= 1.0f;
            return std::sqrt(1.0f - t * t);
        case EaseType::EaseInOutCirc:
            t *= 2.0f;
            if (t < 1.0f) return -0.5f * (std::sqrt(1.0f - t * t) - 1.0f);
            t -= 2.0f;
            return 0.5f * (std::sqrt(1.0f - t * t) + 1.0f);
        case EaseType::Linear:
            return t;
        case EaseType::Spring: {
            const float rest = 1.0f - t;
            // The oscillation fades with rest, and at t = 1 both rest terms drop out, leaving
            // exactly 1. Halfway the result is already about 1.05.
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(rest, 2.2f) + t) *
                   (1.0f + 1.2f * rest);
        }
        case EaseType::EaseInBounce:
            return InBounce(t);
        case EaseType::EaseOutBounce:
            return OutBounce(t);
        case EaseType::EaseInOutBounce:
            if (t < 0.5f) return InBounce(t * 2.0f) * 0.5f;
            return OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
        case EaseType::EaseInBack:
            // Negative until t passes about 0.63; at t = 0.5 it is about -0.088.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case EaseType::EaseOutBack:
            t -= 1.0f;
            return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
        case EaseType::EaseInOutBack: {
            // Each half is scaled by 0.5, which would halve the overshoot too. Raising the
            // constant to about 2.595 keeps it near 0.1, as in the one-sided forms.
            const float s = kBack * 1.525f;
            t *= 2.0f;
            if (t < 1.0f) return 0.5f * (t * t * ((s + 1.0f) * t - s));
            t -= 2.0f;
            return 0.5f * (t * t * ((s + 1.0f) * t + s) + 2.0f);
        }
        case EaseType::EaseInElastic:
            return InElastic(t, 0.3f);
        case EaseType::EaseOutElastic:
            return OutElastic(t, 0.3f);
        case EaseType::EaseInOutElastic:
            return InOutElastic(t);
    }
    // Reached when curve matches no case; t is already clamped.
    return t;
}

float Ease(EaseType curve, float start, float end, float t) {
    return start + (end - start) * Ease01(curve, t);
}

// The range check comes before indexing because a number read from content can be cast to the enum
// unchecked. The view points at a string literal, so it stays valid.
std::string_view EaseTypeName(EaseType curve) {
    const int index = static_cast<int>(curve);
    if (index < 0 || index >= kEaseTypeCount) return {};
    return kNames[static_cast<size_t>(index)];
}

// Names must match exactly, including case, and are tried before numbers. "7" gives EaseOutQuart.
std::optional<EaseType> ParseEaseType(std::string_view text) {
    for (int i = 0; i < kEaseTypeCount; ++i) {
        if (kNames[static_cast<size_t>(i)] == text) return static_cast<EaseType>(i);
    }
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Requiring the parse to stop at the end of the text rejects input such as "7x"; overflow
    // arrives as an error, and "-1" or "32" fails the range test.
    if (error == std::errc() && end == text.data() + text.size() && number >= 0 && number < kEaseTypeCount) {
        return static_cast<EaseType>(number);
    }
    return std::nullopt;
}

}  // namespace engine
