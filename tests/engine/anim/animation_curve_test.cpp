/*
 * Pins down how a curve is evaluated between its keys, outside their range and at the edges of
 * valid input, and how it is read from and written to JSON. Expected values are worked out from
 * the cubic Hermite formula, with tangents scaled by the segment's length. The JSON tests evaluate
 * the curves they read, so a wrong field order shows up as a wrong number.
 */
#include "engine/anim/animation_curve.h"

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(AnimationCurve, HermiteUsesOutTangentOfLeftAndInTangentOfRightScaledBySegment) {
    // Segment length 2: m0 = 2 * 2 = 4, m1 = -1 * 2 = -2. The other tangents must not matter.
    AnimationCurve curve({{0.0f, 1.0f, 99.0f, 2.0f}, {2.0f, 3.0f, -1.0f, -99.0f}});
    // s = 0.5: 0.5 * 1 + 0.125 * 4 + 0.5 * 3 - 0.125 * -2
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 2.75f);
    // s = 0.25: 0.84375 * 1 + 0.140625 * 4 + 0.15625 * 3 - 0.046875 * -2
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 1.96875f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 3.0f);
}

TEST(AnimationCurve, ThreeKeysPickTheRightSegment) {
    AnimationCurve curve(
        {{2.0f, 5.0f, 0, 0}, {0.0f, 0.0f, 0, 0}, {1.0f, 1.0f, 0, 0}});  // unsorted on purpose
    // The constructor must sort the keys first, or the segment search would start from the key at
    // 2.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);                        // flat tangents: smoothstep midpoint
    // Halfway between values 1 and 5 with flat tangents: 3.
    EXPECT_FLOAT_EQ(curve.Evaluate(1.5f), 3.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 1.0f);
}

TEST(AnimationCurve, InfiniteTangentsMakeSteps) {
    AnimationCurve stepOut({{0.0f, 1.0f, 0.0f, kInf}, {1.0f, 5.0f, 0.0f, 0.0f}});
    AnimationCurve stepIn({{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 5.0f, -kInf, 0.0f}});
    // An infinite tangent on either side of a segment holds the left value right up to the next
    // key. Put into the Hermite sum, infinity would give infinite or NaN results instead.
    for (const AnimationCurve* c : {&stepOut, &stepIn}) {
        EXPECT_EQ(c->Evaluate(0.0f), 1.0f);
        EXPECT_EQ(c->Evaluate(0.999f), 1.0f);
        EXPECT_EQ(c->Evaluate(1.0f), 5.0f);
    }
}

TEST(AnimationCurve, WrapModes) {
    struct Case {
        CurveWrapMode pre, post;
        float time, expected;
    };
    // Linear from (1, 0) to (3, 10): range 2, slope 5.
    const Case cases[] = {
        {CurveWrapMode::Clamp, CurveWrapMode::Clamp, -4.0f, 0.0f},
        {CurveWrapMode::Clamp, CurveWrapMode::Clamp, 9.0f, 10.0f},
        {CurveWrapMode::Clamp, CurveWrapMode::Loop, 3.5f, 2.5f},
        {CurveWrapMode::Clamp, CurveWrapMode::Loop, 7.5f, 2.5f},
        {CurveWrapMode::Clamp, CurveWrapMode::Loop, 5.0f, 0.0f},
        {CurveWrapMode::Clamp, CurveWrapMode::PingPong, 3.5f, 7.5f},
        {CurveWrapMode::Clamp, CurveWrapMode::PingPong, 5.5f, 2.5f},
        {CurveWrapMode::Loop, CurveWrapMode::Clamp, 0.5f, 7.5f},
        {CurveWrapMode::PingPong, CurveWrapMode::Clamp, 0.5f, 2.5f},
        {CurveWrapMode::PingPong, CurveWrapMode::Clamp, -1.0f, 10.0f},
    };
    // Outside times are folded back into 1..3. Loop at 7.5: 6.5 past the start, modulo 2 leaves
    // 0.5, worth 2.5. PingPong at 3.5: 2.5 past the start mirrors to 1.5, worth 7.5. Loop at 5.0
    // lands exactly on the start, so it gives 0 and not 10.
    for (const Case& c : cases) {
        AnimationCurve curve = AnimationCurve::Linear(1.0f, 0.0f, 3.0f, 10.0f);
        curve.preWrapMode = c.pre;
        curve.postWrapMode = c.post;
        EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-5f) << "t=" << c.time;
    }
}

TEST(AnimationCurve, HelpersAndDegenerateCurves) {
    EXPECT_FLOAT_EQ(AnimationCurve::Linear(0, 2, 4, 10).Evaluate(1.0f), 4.0f);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    EXPECT_FLOAT_EQ(ease.Evaluate(0.25f), 0.15625f);  // 3s^2 - 2s^3
    EXPECT_FLOAT_EQ(AnimationCurve::Constant(0, 1, 7).Evaluate(0.3f), 7.0f);
    // A curve without keys evaluates to 0.
    EXPECT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
    // With one key the range is zero, so Loop has nothing to wrap by; the key's value is returned
    // on both sides.
    AnimationCurve single;
    single.postWrapMode = CurveWrapMode::Loop;
    single.AddKey(2.0f, 4.0f);
    EXPECT_EQ(single.Evaluate(-10.0f), 4.0f);
    EXPECT_EQ(single.Evaluate(10.0f), 4.0f);
    EXPECT_EQ(single.AddKey(2.0f, 1.0f), -1) << "a second key at the same time is refused";
    // AddKey returns the index of the new key. The earlier time goes in front, which moves the key
    // at 2 to index 1.
    EXPECT_EQ(single.AddKey(1.0f, 1.0f), 0);
    EXPECT_EQ(single.keys()[1].time, 2.0f);
}

TEST(AnimationCurve, ReadsJsonForms) {
    AnimationCurve a, b;
    // Array keys are time, value, in tangent, out tangent. This is the curve of the first Hermite
    // test, so 2.75 confirms the order.
    ASSERT_TRUE(CurveFromJson(nlohmann::json::parse(R"([[0, 1, 0, 2], [2, 3, -1, 0]])"), a));
    EXPECT_FLOAT_EQ(a.Evaluate(1.0f), 2.75f);
    // JSON has no literal for infinity, so the tangent is given as the string "inf". Time 1.5
    // loops to 0.5, still on the step's left value.
    ASSERT_TRUE(CurveFromJson(nlohmann::json::parse(R"({"keys": [
        {"time": 0, "value": 1, "outTangent": "inf"}, {"time": 1, "value": 5}],
        "postWrapMode": "Loop"})"),
                              b));
    EXPECT_EQ(b.Evaluate(0.5f), 1.0f);
    EXPECT_EQ(b.Evaluate(1.5f), 1.0f);
    EXPECT_EQ(b.postWrapMode, CurveWrapMode::Loop);

    // The infinite tangent and the wrap mode must both survive writing and reading back.
    nlohmann::json back;
    CurveToJson(b, back);
    AnimationCurve c;
    ASSERT_TRUE(CurveFromJson(back, c));
    EXPECT_EQ(c.Evaluate(1.5f), 1.0f);
    EXPECT_EQ(c.keys()[0].outTangent, kInf);
}

TEST(AnimationCurve, RejectsBadJsonAndKeepsTheOldCurve) {
    const char* bad[] = {R"(5)",
                         R"([[0]])",
                         R"([{"time": 0}])",
                         R"([["a", 1]])",
                         R"({"points": []})",
                         R"({"keys": [], "postWrapMode": "Sideways"})",
                         R"([[0, 1, "nan"]])"};
    for (const char* text : bad) {
        // Starting from a constant 3 makes a partly applied read visible: a failed read must leave
        // the target as it was.
        AnimationCurve curve = AnimationCurve::Constant(0, 1, 3);
        std::string error;
        EXPECT_FALSE(CurveFromJson(nlohmann::json::parse(text), curve, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(curve.Evaluate(0.5f), 3.0f) << text;
    }
}

}  // namespace
}  // namespace engine
