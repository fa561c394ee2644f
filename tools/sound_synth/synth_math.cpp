/*
 * Evaluates the transcendental functions by first reducing the argument to a short range, where a
 * fixed number of series terms is enough, and then undoing the reduction through symmetry or a
 * power of two. Semitones rests on Exp, while the noise generator advances its own integer state,
 * so its values depend only on the seed and the number of calls.
 */
#include "tools/sound_synth/synth_math.h"

#include <cmath>

namespace synth {

double Sin(double cycles) {
    double x = cycles - std::floor(cycles);  // [0, 1)
    if (x >= 0.5) x -= 1.0;                  // [-0.5, 0.5)
    // For example, 0.4 cycles becomes 0.1, and 0.7 becomes first -0.3 and then -0.2, each with the
    // same sine.
    if (x > 0.25) x = 0.5 - x;               // fold onto [-0.25, 0.25]: sin is symmetric about a quarter turn
    if (x < -0.25) x = -0.5 - x;
    const double t = 2.0 * kPi * x;
    const double t2 = t * t;
    // Taylor series to t^15, enough on [-pi/2, pi/2].
    double sum = 1.0 / 1307674368000.0;
    sum = 1.0 / 6227020800.0 - t2 * sum;
    sum = 1.0 / 39916800.0 - t2 * sum;
    sum = 1.0 / 362880.0 - t2 * sum;
    sum = 1.0 / 5040.0 - t2 * sum;
    sum = 1.0 / 120.0 - t2 * sum;
    sum = 1.0 / 6.0 - t2 * sum;
    sum = 1.0 - t2 * sum;
    return t * sum;
}

double Exp(double x) {
    constexpr double kLn2 = 0.69314718055994530942;
    // The nearest whole power of two: x = 1 gives k = 1 and r = 0.307, and ldexp then doubles
    // e^0.307 = 1.359 to 2.718.
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = x - k * kLn2;  // |r| <= ln2 / 2
    double term = 1.0, sum = 1.0;
    for (int i = 1; i <= 14; ++i) {
        term *= r / i;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(k));
}

double Log(double x) {
    constexpr double kLn2 = 0.69314718055994530942;
    constexpr double kSqrtHalf = 0.70710678118654752440;
    int exponent = 0;
    double m = std::frexp(x, &exponent);  // x = m 2^exponent, m in [0.5, 1)
    // Centres m around 1 to keep s small. For x = 1, m goes from 0.5 to 1 and the exponent from 1
    // to 0, so the result is exactly 0.
    if (m < kSqrtHalf) {
        m *= 2.0;
        --exponent;
    }
    // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| < 0.18.
    const double s = (m - 1.0) / (m + 1.0);
    const double s2 = s * s;
    double term = s, sum = 0.0;
    for (int k = 1; k <= 23; k += 2) {
        sum += term / k;
        term *= s2;
    }
    return 2.0 * sum + exponent * kLn2;
}

double Semitones(double semitones) {
    constexpr double kLn2 = 0.69314718055994530942;
    return Exp(semitones / 12.0 * kLn2);
}

double SoftClip(double x) {
    // Past 3 the fraction below would exceed 1, about 1.08 at x = 6, so the ends are held flat.
    if (x > 3.0) return 1.0;
    if (x < -3.0) return -1.0;
    return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);  // Pade form of tanh, meets +-1 at +-3
}

double Clamp(double x, double lo, double hi) {
    return x < lo ? lo : (x > hi ? hi : x);
}

double Lerp(double a, double b, double t) {
    return a + (b - a) * t;
}

// A zero state would stay zero, hence the constructor's replacement for seed 0.
double Noise::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

}  // namespace synth
