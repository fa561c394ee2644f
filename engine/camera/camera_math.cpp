#include "engine/camera/camera_math.h"

#include <cmath>

namespace engine {
namespace {

constexpr float kLn100 = 4.60517019f;

// A well-mixed 32-bit hash (integer finaliser).
std::uint32_t Hash(std::uint32_t v) {
    v ^= v >> 16;
    v *= 0x7feb352dU;
    v ^= v >> 15;
    v *= 0x846ca68bU;
    v ^= v >> 16;
    return v;
}

// Slope at a lattice point, in [-1, 1].
float Gradient(std::int32_t i, std::uint32_t seed) {
    const std::uint32_t h = Hash(static_cast<std::uint32_t>(i) * 0x9E3779B9U ^ Hash(seed));
    return static_cast<float>(h & 0xffffff) / static_cast<float>(0x7fffff) - 1.0f;
}

}  // namespace

float DampFraction(float damping, float dt) {
    if (dt <= 0.0f) return 0.0f;
    if (damping <= 0.0f) return 1.0f;
    return 1.0f - std::exp(-kLn100 * dt / damping);
}

float Damp(float delta, float damping, float dt) {
    return delta * DampFraction(damping, dt);
}

float EaseInOut(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    return t * t * (3.0f - 2.0f * t);
}

float GradientNoise(float x, std::uint32_t seed) {
    const float fl = std::floor(x);
    const auto i = static_cast<std::int32_t>(fl);
    const float f = x - fl;
    const float a = Gradient(i, seed) * f;
    const float b = Gradient(i + 1, seed) * (f - 1.0f);
    const float s = f * f * f * (f * (f * 6.0f - 15.0f) + 10.0f);
    // Two slopes of at most 1 meet at most 0.5 high; scale to fill [-1, 1].
    return 2.0f * (a + (b - a) * s);
}

}  // namespace engine
