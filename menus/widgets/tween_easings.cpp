/*
 * Computes eased values between a start and an end from a progress t, with Tween picking the
 * equation by number. The functions keep no state, and most do not clamp t, so a progress outside
 * 0..1 can run past the ends. Out forms are mirrored in forms, and in-out forms double t and join
 * two half-size curves at the midpoint. The elastic family shares ElasticWave, and the in and
 * in-out bounces are built from easeOutBounce.
 */
#include "menus/widgets/tween_easings.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
// At overshoot 1 this makes the in form dip about a tenth of the difference below the start.
constexpr float kBack = 1.70158f;

float Clamp01(float t) {
    return std::clamp(t, 0.0f, 1.0f);
}

// Swing of the elastic forms at t (t - 1 for the in form), amplitude a, phase offset period / 4.
float ElasticWave(float a, float u, float period, float exponent) {
    // The quarter-period shift makes the sine -1 at u = 0, so the wave is -a there. That brings
    // the in form to its end at t = 1 and the out form to its start at t = 0. The period must not
    // be zero.
    const float s = period / 4.0f;
    return a * std::pow(2.0f, exponent * u) * std::sin((u - s) * (2.0f * kPi) / period);
}

}  // namespace

// From 10 with a difference of 20, t = 0.5 gives 20 * 0.25 + 10 = 15.
float TweenEasings::easeInQuadOpt(float start, float diff, float t) {
    return diff * t * t + start;
}
// The mirror of the in form: the same 10 and 20 give 25 at t = 0.5.
float TweenEasings::easeOutQuadOpt(float start, float diff, float t) {
    return -diff * t * (t - 2.0f) + start;
}
float TweenEasings::easeInOutQuadOpt(float start, float diff, float t) {
    t *= 2.0f;
    if (t < 1.0f) return diff / 2.0f * t * t + start;
    // The second half restarts at 0, and the - 1 inside the bracket adds the half already covered.
    // From 10 by 20, t = 0.75 becomes 0.5 and gives 27.5; both halves meet at 20.
    t -= 1.0f;
    return -diff / 2.0f * (t * (t - 2.0f) - 1.0f) + start;
}

float TweenEasings::easeInQuad(float start, float end, float t) {
    return easeInQuadOpt(start, end - start, t);
}
float TweenEasings::easeOutQuad(float start, float end, float t) {
    return easeOutQuadOpt(start, end - start, t);
}
float TweenEasings::easeInOutQuad(float start, float end, float t) {
    return easeInOutQuadOpt(start, end - start, t);
}

float TweenEasings::easeInCubic(float start, float end, float t) {
    return (end - start) * t * t * t + start;
}
float TweenEasings::easeOutCubic(float start, float end, float t) {
    // Shifts t to -1..0, where the cube climbs from -1 to 0 and the + 1 lifts it to 0..1. At t =
    // 0.5 the share is 1 - 0.125 = 0.875.
    t -= 1.0f;
    return (end - start) * (t * t * t + 1.0f) + start;
}
float TweenEasings::easeInOutCubic(float start, float end, float t) {
    const float d = end - start;
    t *= 2.0f;
    if (t < 1.0f) return d / 2.0f * t * t * t + start;
    // Doubled t is 1..2 here, so subtracting 2 gives the -1..0 the out form needs; t = 0.75
    // becomes -0.5 and the share is (2 - 0.125) / 2 = 0.9375.
    t -= 2.0f;
    return d / 2.0f * (t * t * t + 2.0f) + start;
}

float TweenEasings::easeInQuart(float start, float end, float t) {
    return (end - start) * t * t * t * t + start;
}
float TweenEasings::easeOutQuart(float start, float end, float t) {
    t -= 1.0f;
    // An even power is positive on -1..0, so the sign is flipped, unlike in the cubic and quintic
    // forms: at t = 0.5 the share is 1 - 0.0625 = 0.9375.
    return -(end - start) * (t * t * t * t - 1.0f) + start;
}
float TweenEasings::easeInOutQuart(float start, float end, float t) {
    const float d = end - start;
    t *= 2.0f;
    if (t < 1.0f) return d / 2.0f * t * t * t * t + start;
    t -= 2.0f;
    // The same sign flip for the second half; at t = 0.75 the share is (2 - 0.0625) / 2 = 0.96875.
    return -d / 2.0f * (t * t * t * t - 2.0f) + start;
}

float TweenEasings::easeInQuint(float start, float end, float t) {
    return (end - start) * t * t * t * t * t + start;
}
float TweenEasings::easeOutQuint(float start, float end, float t) {
    t -= 1.0f;
    // The odd power keeps its sign, as in the cubic form: t = 0.5 gives 1 - 0.03125 = 0.96875.
    return (end - start) * (t * t * t * t * t + 1.0f) + start;
}
float TweenEasings::easeInOutQuint(float start, float end, float t) {
    const float d = end - start;
    t *= 2.0f;
    if (t < 1.0f) return d / 2.0f * t * t * t * t * t + start;
    t -= 2.0f;
    return d / 2.0f * (t * t * t * t * t + 2.0f) + start;
}

float TweenEasings::easeInSine(float start, float end, float t) {
    const float d = end - start;
    // A quarter cosine falling from 1 to 0, turned over by the minus sign and raised by d; halfway
    // the share is about 0.293.
    return -d * std::cos(t * (kPi / 2.0f)) + d + start;
}
float TweenEasings::easeOutSine(float start, float end, float t) {
    return (end - start) * std::sin(t * (kPi / 2.0f)) + start;
}
float TweenEasings::easeInOutSine(float start, float end, float t) {
    // Half a cosine period, which flattens both ends without a branch.
    return -(end - start) / 2.0f * (std::cos(kPi * t) - 1.0f) + start;
}

float TweenEasings::easeInExpo(float start, float end, float t) {
    // From 0 to 1024 this starts at 1, not 0, and reaches 1024 exactly.
    return (end - start) * std::pow(2.0f, 10.0f * (t - 1.0f)) + start;
}
float TweenEasings::easeOutExpo(float start, float end, float t) {
    // The gap lies at the far end here: from 0 to 1024 it starts at 0 and stops at 1023.
    return (end - start) * (-std::pow(2.0f, -10.0f * t) + 1.0f) + start;
}
float TweenEasings::easeInOutExpo(float start, float end, float t) {
    const float d = end - start;
    t *= 2.0f;
    if (t < 1.0f) return d / 2.0f * std::pow(2.0f, 10.0f * (t - 1.0f)) + start;
    // Both halves give exactly the midpoint at t = 0.5, while each end keeps half the gap: 0 to
    // 1024 runs from 0.5 to 1023.5.
    t -= 1.0f;
    return d / 2.0f * (-std::pow(2.0f, -10.0f * t) + 2.0f) + start;
}

float TweenEasings::easeInCirc(float start, float end, float t) {
    // t must stay within -1..1, or the root of a negative number gives NaN. At t = 0.6 the root is
    // 0.8 and the share 0.2.
    return -(end - start) * (std::sqrt(1.0f - t * t) - 1.0f) + start;
}
float TweenEasings::easeOutCirc(float start, float end, float t) {
    t -= 1.0f;
    return (end - start) * std::sqrt(1.0f - t * t) + start;
}
float TweenEasings::easeInOutCirc(float start, float end, float t) {
    const float d = end - start;
    t *= 2.0f;
    if (t < 1.0f) return -d / 2.0f * (std::sqrt(1.0f - t * t) - 1.0f) + start;
    // Brings the second half to -1..0, so the root stays real up to t = 1; t = 0.7 becomes -0.6
    // and the share is (0.8 + 1) / 2 = 0.9.
    t -= 2.0f;
    return d / 2.0f * (std::sqrt(1.0f - t * t) + 1.0f) + start;
}

float TweenEasings::easeOutBounce(float start, float end, float t) {
    const float d = end - start;
    // This is 2.75 squared, so the first arc reaches exactly 1 at t = 1 / 2.75. Each later arc is
    // centred between its breaks and its constant fills the rest to 1: half a width of 0.5 / 2.75
    // gives 0.25, and 0.25 + 0.75 = 1. Changing one number alone makes the curve jump.
    constexpr float k = 7.5625f;
    if (t < 1.0f / 2.75f) return d * (k * t * t) + start;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return d * (k * t * t + 0.75f) + start;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return d * (k * t * t + 0.9375f) + start;
    }
    t -= 2.625f / 2.75f;
    return d * (k * t * t + 0.984375f) + start;
}
float TweenEasings::easeInBounce(float start, float end, float t) {
    const float d = end - start;
    // The out form played backwards and taken from the full difference, so the small bounces come
    // first.
    return d - easeOutBounce(0.0f, d, 1.0f - t) + start;
}
float TweenEasings::easeInOutBounce(float start, float end, float t) {
    const float d = end - start;
    // The inner calls run from 0, so that halving scales only the difference and start is added
    // once. At t = 0.25 the share is 0.234375 / 2, about 0.117.
    if (t < 0.5f) return easeInBounce(0.0f, d, t * 2.0f) * 0.5f + start;
    return easeOutBounce(0.0f, d, t * 2.0f - 1.0f) * 0.5f + d * 0.5f + start;
}

float TweenEasings::easeInBack(float start, float end, float t, float overshoot) {
    const float s = kBack * overshoot;
    // The bracket is negative while t is below s / (s + 1), which pulls the value behind the
    // start. An overshoot of 0 leaves a plain cubic.
    return (end - start) * t * t * ((s + 1.0f) * t - s) + start;
}
float TweenEasings::easeOutBack(float start, float end, float t, float overshoot) {
    const float s = kBack * overshoot;
    t -= 1.0f;
    // Mirrors the in form, so it passes the end before settling: at t = 0.5 the share is already
    // about 1.088.
    return (end - start) * (t * t * ((s + 1.0f) * t + s) + 1.0f) + start;
}
float TweenEasings::easeInOutBack(float start, float end, float t, float overshoot) {
    const float d = end - start;
    // Overshoot enters squared: going from 1 to 2 raises s from about 2.59 to 10.38.
    const float s = kBack * overshoot * 1.525f * overshoot;
    t *= 2.0f;
    if (t < 1.0f) return d / 2.0f * (t * t * ((s + 1.0f) * t - s)) + start;
    t -= 2.0f;
    return d / 2.0f * (t * t * ((s + 1.0f) * t + s) + 2.0f) + start;
}

float TweenEasings::easeInElastic(float start, float end, float t, float overshoot, float period) {
    const float d = end - start;
    // The wave is still about a thousandth of the difference in size at t = 0, so the start is
    // returned directly.
    if (t == 0.0f) return start;
    if (t == 1.0f) return start + d;
    // Fades the extra swing to 1 by the end; an overshoot of 2 is 1.5 at t = 0.8. Unfaded, the
    // curve would near start + 2d and then jump to the end.
    if (overshoot > 1.0f && t > 0.6f) overshoot = 1.0f + (1.0f - t) / 0.4f * (overshoot - 1.0f);
    return start - ElasticWave(d, t - 1.0f, period, 10.0f) * overshoot;
}
float TweenEasings::easeOutElastic(float start, float end, float t, float overshoot, float period) {
    const float d = end - start;
    if (t == 0.0f) return start;
    if (t == 1.0f) return start + d;
    // The same fade at the beginning, where the out form swings widest: an overshoot of 3 is 1.5
    // at t = 0.1.
    if (overshoot > 1.0f && t < 0.4f) overshoot = 1.0f + t / 0.4f * (overshoot - 1.0f);
    return start + d + ElasticWave(d, t, period, -10.0f) * overshoot;
}
float TweenEasings::easeInOutElastic(float start, float end, float t, float overshoot, float period) {
    const float d = end - start;
    if (t == 0.0f) return start;
    const float v = t * 2.0f;
    if (v == 2.0f) return start + d;
    if (overshoot > 1.0f) {
        if (v < 0.2f)
            overshoot = 1.0f + v / 0.2f * (overshoot - 1.0f);
        else if (v > 0.8f)
            overshoot = 1.0f + (1.0f - v) / 0.2f * (overshoot - 1.0f);
    }
    // At overshoot 1 the wave is -d at v = 1, so both branches meet at start + d / 2.
    if (v < 1.0f) return start - 0.5f * ElasticWave(d, v - 1.0f, period, 10.0f) * overshoot;
    return start + d + ElasticWave(d, v - 1.0f, period, -10.0f) * 0.5f * overshoot;
}

float TweenEasings::spring(float start, float end, float t) {
    // Needed before the power below: above 1 its base would be negative and the result NaN.
    t = Clamp01(t);
    // The factor is 0 at t = 0 and 1 at t = 1, since the sine term vanishes at both ends; between
    // them it can exceed 1.
    const float k = (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.0f - t, 2.2f) + t) *
                    (1.0f + 1.2f * (1.0f - t));
    return start + (end - start) * k;
}

float TweenEasings::linear(float start, float end, float t) {
    return start + (end - start) * Clamp01(t);
}

float TweenEasings::clerp(float start, float end, float t) {
    const float d = end - start;
    // From 350 to 10 the difference is -340, so the blend adds 20 and ends at 370; the result is
    // not wrapped to 0..360. From 10 to 350 it ends at -10.
    if (d < -180.0f) return start + (360.0f - start + end) * t;
    if (d > 180.0f) return start - (360.0f - end + start) * t;
    return start + d * t;
}

float TweenEasings::Tween(float from, float to, float ratioPassed, int tweenType, float overshoot) {
    const float t = ratioPassed;
    switch (tweenType) {
        case 0:
            // Jumps to the target at once, whatever the progress.
            return to;
        case 2:
            return easeOutQuad(from, to, t);
        case 3:
            return easeInQuad(from, to, t);
        case 4:
            return easeInOutQuad(from, to, t);
        case 5:
            return easeInCubic(from, to, t);
        case 6:
            return easeOutCubic(from, to, t);
        case 7:
            return easeInOutCubic(from, to, t);
        case 8:
            return easeInQuart(from, to, t);
        case 9:
            return easeOutQuart(from, to, t);
        case 10:
            return easeInOutQuart(from, to, t);
        case 11:
            return easeInQuint(from, to, t);
        case 12:
            return easeOutQuint(from, to, t);
        case 13:
            return easeInOutQuint(from, to, t);
        case 14:
            return easeInSine(from, to, t);
        case 15:
            return easeOutSine(from, to, t);
        case 16:
            return easeInOutSine(from, to, t);
        case 17:
            return easeInExpo(from, to, t);
        case 18:
            return easeOutExpo(from, to, t);
        case 19:
            return easeInOutExpo(from, to, t);
        case 20:
            return easeInCirc(from, to, t);
        case 21:
            return easeOutCirc(from, to, t);
        case 22:
            return easeInOutCirc(from, to, t);
        case 23:
            return easeInBounce(from, to, t);
        case 24:
            return easeOutBounce(from, to, t);
        case 25:
            return easeInOutBounce(from, to, t);
        case 26:
            // Only the three back forms receive the overshoot argument.
            return easeInBack(from, to, t, overshoot);
        case 27:
            return easeOutBack(from, to, t, overshoot);
        case 28:
            return easeInOutBack(from, to, t, overshoot);
        case 29:
            return easeInElastic(from, to, t);
        case 30:
            return easeOutElastic(from, to, t);
        case 31:
            return easeInOutElastic(from, to, t);
        case 32:
            return spring(from, to, t);
        // Named explicitly, or these two numbers would fall into the linear default.
        case 33:
        case 34:
            throw std::logic_error("not implemented");
        default:
            // Negative numbers land here too. Unlike linear, this extrapolates: 10 to 20 at 1.5
            // gives 25.
            return from + (to - from) * t;  // 1, 35 and above
    }
}
