#pragma once

#include <cstdint>

#include "engine/base/quaternion.h"
#include "engine/base/vector2.h"
#include "engine/base/vector3.h"

namespace engine {

// Xorshift128 generator; a value type so that a system can own a private stream.
class RandomGenerator {
public:
    struct State {
        std::uint32_t s0, s1, s2, s3;
        friend bool operator==(const State&, const State&) = default;
    };

    explicit RandomGenerator(std::uint32_t seed = 0) { InitState(seed); }

    void InitState(std::uint32_t seed);
    State GetState() const { return state_; }
    void SetState(const State& s);

    std::uint32_t NextUInt();
    // Uniform in [0, 1], both ends included.
    float Value();
    // min inclusive, max exclusive; min when they are equal; in (max, min] when max < min.
    int Range(int min, int max);
    // Uniform between min and max, both ends included (either order).
    float Range(float min, float max);
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();
    Quaternion RotationUniform();

private:
    State state_{};
};

// The shared random source of the game. Deterministic: it starts from seed 0 until InitState is
// called, and a seed always gives the same sequence. Main thread only.
class Random {
public:
    static void InitState(std::uint32_t seed) { Source().InitState(seed); }
    static RandomGenerator::State GetState() { return Source().GetState(); }
    static void SetState(const RandomGenerator::State& s) { Source().SetState(s); }

    // Uniform in [0, 1], both ends included.
    static float Value() { return Source().Value(); }
    // min inclusive, max exclusive.
    static int Range(int min, int max) { return Source().Range(min, max); }
    // Both ends included.
    static float Range(float min, float max) { return Source().Range(min, max); }
    static Vector3 InsideUnitSphere() { return Source().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Source().OnUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Source().InsideUnitCircle(); }
    static Quaternion RotationUniform() { return Source().RotationUniform(); }

    static RandomGenerator& Source();
};

}  // namespace engine
