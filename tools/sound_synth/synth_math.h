#pragma once
// The few functions the synthesiser needs, built from + - * / and floor only, so that every build of the tool
// writes the same bytes (library sin/exp may differ in the last bit between builds and machines).

#include <cstdint>

namespace synth {

inline constexpr int kRate = 22050;  // samples per second of every clip
inline constexpr double kPi = 3.14159265358979323846;

// sin(2 pi cycles); error below 1e-9.
double Sin(double cycles);
inline double Cos(double cycles) {
    return Sin(cycles + 0.25);
}
// e^x for |x| < 700.
double Exp(double x);
// Natural logarithm of x > 0.
double Log(double x);
// Frequency ratio of an interval: 2^(semitones / 12).
double Semitones(double semitones);
// Smooth limiter: about x for small x, never beyond +-1.
double SoftClip(double x);
double Clamp(double x, double lo, double hi);
double Lerp(double a, double b, double t);

// Deterministic noise (xorshift32); each sound seeds its own.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 0x9e3779b9u) {}
    // Uniform in [-1, 1).
    double Next();
    // Uniform in [0, 1).
    double Unit() { return 0.5 * (Next() + 1.0); }

private:
    std::uint32_t state_;
};

}  // namespace synth
