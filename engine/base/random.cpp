#include "engine/base/random.h"

#include <cmath>

namespace engine {

void RandomGenerator::InitState(std::uint32_t seed) {
    // Spread the seed over the four words with the Mersenne Twister's initialisation multiplier.
    state_.s0 = seed;
    state_.s1 = state_.s0 * 1812433253u + 1u;
    state_.s2 = state_.s1 * 1812433253u + 1u;
    state_.s3 = state_.s2 * 1812433253u + 1u;
}

void RandomGenerator::SetState(const State& s) {
    state_ = s;
    // An all-zero state would stay zero forever.
    if (state_.s0 == 0 && state_.s1 == 0 && state_.s2 == 0 && state_.s3 == 0) InitState(0);
}

std::uint32_t RandomGenerator::NextUInt() {
    std::uint32_t t = state_.s0 ^ (state_.s0 << 11);
    state_.s0 = state_.s1;
    state_.s1 = state_.s2;
    state_.s2 = state_.s3;
    state_.s3 = state_.s3 ^ (state_.s3 >> 19) ^ t ^ (t >> 8);
    return state_.s3;
}

float RandomGenerator::Value() {
    // 23 random bits over 2^23 - 1 steps, so 0 and 1 are both reachable.
    return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.0f;
}

int RandomGenerator::Range(int min, int max) {
    if (min == max) return min;
    if (min < max) {
        const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(max) - min);
        return static_cast<int>(min + static_cast<std::int64_t>(NextUInt() % span));
    }
    const std::uint32_t span = static_cast<std::uint32_t>(static_cast<std::int64_t>(min) - max);
    return static_cast<int>(min - static_cast<std::int64_t>(NextUInt() % span));
}

float RandomGenerator::Range(float min, float max) {
    const float t = Value();
    return t * max + (1.0f - t) * min;
}

Vector3 RandomGenerator::InsideUnitSphere() {
    // Rejection sampling keeps the distribution uniform over the volume.
    for (;;) {
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomGenerator::OnUnitSphere() {
    // Uniform height and longitude give a uniform point on the sphere (Archimedes).
    const float z = Range(-1.0f, 1.0f);
    const float phi = Range(0.0f, 2.0f * Mathf::PI);
    const float r = std::sqrt(Mathf::Max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

Vector2 RandomGenerator::InsideUnitCircle() {
    for (;;) {
        const Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Quaternion RandomGenerator::RotationUniform() {
    // Shoemake's uniform random unit quaternion.
    const float u1 = Value();
    const float u2 = Range(0.0f, 2.0f * Mathf::PI);
    const float u3 = Range(0.0f, 2.0f * Mathf::PI);
    const float a = std::sqrt(1.0f - u1);
    const float b = std::sqrt(u1);
    return Quaternion::Normalize({a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

RandomGenerator& Random::Source() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace engine
