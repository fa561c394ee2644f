/*
 * Exercises two ways of drawing random numbers: the static Random, whose shared state is seeded,
 * saved and restored, and RandomGenerator objects seeded at construction. Fixed seeds make every
 * run draw the same numbers, so even the statistical checks give the same result each time.
 * Integer ranges leave out their second end, while float ranges may return either end.
 */
#include "engine/base/random.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <vector>

namespace engine {
namespace {

TEST(RandomTest, SameSeedSameSequenceAndStateRestores) {
    auto draw = [](std::uint32_t seed) {
        Random::InitState(seed);
        std::vector<float> v;
        // Alternates integer and float draws, so a seed has to reproduce both kinds when they are
        // interleaved. Integers below 1000 convert to float exactly, so comparing the vectors
        // loses nothing.
        for (int i = 0; i < 20; ++i)
            v.push_back(i % 2 ? Random::Value() : static_cast<float>(Random::Range(0, 1000)));
        return v;
    };
    EXPECT_EQ(draw(42), draw(42));
    EXPECT_NE(draw(42), draw(43));
    EXPECT_NE(draw(0), draw(1));

    Random::InitState(7);
    // One draw before saving puts the state mid-sequence, so restoring it differs from seeding
    // again with 7.
    Random::Value();
    const auto saved = Random::GetState();
    const float a = Random::Value();
    const int b = Random::Range(0, 100);
    Random::SetState(saved);
    EXPECT_EQ(Random::Value(), a);
    EXPECT_EQ(Random::Range(0, 100), b);
}

TEST(RandomTest, RangesRespectTheirEnds) {
    RandomGenerator g(123);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = g.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);  // top excluded
        seen.insert(v);
    }
    // With 2000 draws over five values, missing one by chance is practically impossible.
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(g.Range(5, 5), 5);
    for (int i = 0; i < 200; ++i) {
        const int v = g.Range(5, 2);  // reversed: (2, 5]
        ASSERT_GT(v, 2);
        ASSERT_LE(v, 5);
    }
    for (int i = 0; i < 2000; ++i) {
        const float f = g.Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
        const float u = g.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(g.Range(3.0f, 3.0f), 3.0f);
    // Extreme spans must not overflow.
    const int wide = g.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // The span from min to max is 2^32 - 1, which an int cannot hold.
    EXPECT_LT(wide, std::numeric_limits<int>::max());
}

TEST(RandomTest, GeometricDraws) {
    RandomGenerator g(9);
    Vector3 sum;
    for (int i = 0; i < 3000; ++i) {
        ASSERT_LE(g.InsideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_LE(g.InsideUnitCircle().SqrMagnitude(), 1.0f);
        const Vector3 on = g.OnUnitSphere();
        ASSERT_NEAR(on.Magnitude(), 1.0f, 1e-5f);
        // The mean of 3000 independent unit directions has a typical length near 1/sqrt(3000),
        // about 0.018, so the 0.06 limit leaves room for chance but still catches a lopsided
        // spread.
        sum += on;
        const Quaternion q = g.RotationUniform();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
    // Directions spread over the whole sphere: their mean is near the centre.
    EXPECT_LT((sum / 3000.0f).Magnitude(), 0.06f);
}

}  // namespace
}  // namespace engine
