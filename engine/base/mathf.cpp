#include "engine/base/mathf.h"

#include <array>

namespace engine {

namespace {

// A fixed shuffle of 0..255 (the lattice's hash), doubled so that a lookup never wraps.
constexpr std::array<int, 512> MakePermutation() {
    std::array<int, 256> p{};
    for (int i = 0; i < 256; ++i)
        p[static_cast<std::size_t>(i)] = i;
    // Fisher-Yates with a fixed linear congruential stream: the same table on every build.
    std::uint32_t state = 0x2545f491u;
    for (int i = 255; i > 0; --i) {
        state = state * 1664525u + 1013904223u;
        const int j = static_cast<int>((state >> 8) % static_cast<std::uint32_t>(i + 1));
        const int t = p[static_cast<std::size_t>(i)];
        p[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(j)];
        p[static_cast<std::size_t>(j)] = t;
    }
    std::array<int, 512> doubled{};
    for (int i = 0; i < 512; ++i)
        doubled[static_cast<std::size_t>(i)] = p[static_cast<std::size_t>(i & 255)];
    return doubled;
}

constexpr std::array<int, 512> kPermutation = MakePermutation();

float Fade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// The dot product of the corner's gradient (one of eight directions) with the offset to the point.
float Gradient(int hash, float x, float y) {
    switch (hash & 7) {
        case 0: return x + y;
        case 1: return -x + y;
        case 2: return x - y;
        case 3: return -x - y;
        case 4: return x;
        case 5: return -x;
        case 6: return y;
        default: return -y;
    }
}

}  // namespace

float Mathf::PerlinNoise(float x, float y) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Whole parts modulo 256 through a 64-bit integer, so that large inputs keep their lattice cell.
    const int xi = static_cast<int>(static_cast<long long>(fx) & 255);
    const int yi = static_cast<int>(static_cast<long long>(fy) & 255);
    const float dx = x - fx;
    const float dy = y - fy;
    const auto& p = kPermutation;
    const int a = p[static_cast<std::size_t>(xi)] + yi;
    const int b = p[static_cast<std::size_t>(xi + 1)] + yi;
    const float u = Fade(dx);
    const float v = Fade(dy);
    const float bottom = LerpUnclamped(Gradient(p[static_cast<std::size_t>(a)], dx, dy),
                                       Gradient(p[static_cast<std::size_t>(b)], dx - 1.0f, dy), u);
    const float top = LerpUnclamped(Gradient(p[static_cast<std::size_t>(a + 1)], dx, dy - 1.0f),
                                    Gradient(p[static_cast<std::size_t>(b + 1)], dx - 1.0f, dy - 1.0f), u);
    // The diagonal gradients reach about +-1; half of that around 0.5 keeps the usual range.
    return 0.5f + 0.5f * LerpUnclamped(bottom, top, v);
}

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    smoothTime = Max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    // Cheap approximation of exp(-omega * dt).
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);

    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;

    const float temp = (currentVelocity + omega * change) * deltaTime;
    currentVelocity = (currentVelocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;

    // Land exactly on the target instead of passing it.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        currentVelocity = 0.0f;
    }
    return output;
}

int Mathf::NextPowerOfTwo(int value) {
    if (value <= 1) return 1;
    unsigned v = static_cast<unsigned>(value) - 1u;
    v |= v >> 1;
    v |= v >> 2;
    v |= v >> 4;
    v |= v >> 8;
    v |= v >> 16;
    return static_cast<int>(v + 1u);
}

int Mathf::ClosestPowerOfTwo(int value) {
    if (value <= 1) return 1;
    const int next = NextPowerOfTwo(value);
    const int prev = next >> 1;
    return (value - prev) < (next - value) ? prev : next;
}

}  // namespace engine
