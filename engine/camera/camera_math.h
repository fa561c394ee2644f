#pragma once
// Small pieces the virtual cameras are built from: exponential damping, ease in-out, 1D gradient noise.

#include <cstdint>

#include "engine/base/vector3.h"

namespace engine {

// Part of a remaining distance to cover this frame so that after `damping` seconds 99% of it is covered:
//   fraction = 1 - exp(-ln(100) * dt / damping)
// Frame-rate independent (two frames of dt cover what one frame of 2*dt covers). damping <= 0 -> 1 (snap);
// dt <= 0 -> 0.
float DampFraction(float damping, float dt);
// The part of `delta` covered this frame (delta * DampFraction).
float Damp(float delta, float damping, float dt);

// Smooth ease in-out on t clamped to [0, 1]: 3t^2 - 2t^3.
float EaseInOut(float t);

// Gradient (Perlin-style) noise in one dimension: smooth, in [-1, 1], 0 at whole numbers, the same for the
// same (x, seed) on every run.
float GradientNoise(float x, std::uint32_t seed);

}  // namespace engine
