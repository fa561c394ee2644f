/*
 * Pins the easing curves to known values at progress 0, 0.5 and 1, then checks clamping, scaling
 * to a range, and parsing of type names and numbers. The table is walked by index and compared
 * with the enum values, so its row order is part of what is tested.
 */
#include "engine/tween/easing.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct EaseCase {
    EaseType type;
    float at0, atHalf, at1;
};

// Hand-computed from the textbook forms (back s = 1.70158, elastic period 0.3 / 0.45).
constexpr EaseCase kCases[] = {
    {EaseType::EaseInQuad, 0, 0.25f, 1},
    {EaseType::EaseOutQuad, 0, 0.75f, 1},
    {EaseType::EaseInOutQuad, 0, 0.5f, 1},
    {EaseType::EaseInCubic, 0, 0.125f, 1},
    {EaseType::EaseOutCubic, 0, 0.875f, 1},
    {EaseType::EaseInOutCubic, 0, 0.5f, 1},
    {EaseType::EaseInQuart, 0, 0.0625f, 1},
    {EaseType::EaseOutQuart, 0, 0.9375f, 1},
    {EaseType::EaseInOutQuart, 0, 0.5f, 1},
    {EaseType::EaseInQuint, 0, 0.03125f, 1},
    {EaseType::EaseOutQuint, 0, 0.96875f, 1},
    {EaseType::EaseInOutQuint, 0, 0.5f, 1},
    {EaseType::EaseInSine, 0, 0.29289322f, 1},
    {EaseType::EaseOutSine, 0, 0.70710678f, 1},
    {EaseType::EaseInOutSine, 0, 0.5f, 1},
    {EaseType::EaseInExpo, 0.0009765625f, 0.03125f, 1},
    {EaseType::EaseOutExpo, 0, 0.96875f, 0.9990234375f},
    {EaseType::EaseInOutExpo, 0.00048828125f, 0.5f, 0.99951171875f},
    {EaseType::EaseInCirc, 0, 0.13397460f, 1},
    {EaseType::EaseOutCirc, 0, 0.86602540f, 1},
    {EaseType::EaseInOutCirc, 0, 0.5f, 1},
    {EaseType::Linear, 0, 0.5f, 1},
    {EaseType::Spring, 0, 1.0510158f, 1},
    {EaseType::EaseInBounce, 0, 0.234375f, 1},
    {EaseType::EaseOutBounce, 0, 0.765625f, 1},
    {EaseType::EaseInOutBounce, 0, 0.5f, 1},
    {EaseType::EaseInBack, 0, -0.0876975f, 1},
    {EaseType::EaseOutBack, 0, 1.0876975f, 1},
    {EaseType::EaseInOutBack, 0, 0.5f, 1},
    {EaseType::EaseInElastic, 0, -0.015625f, 1},
    {EaseType::EaseOutElastic, 0, 1.015625f, 1},
    {EaseType::EaseInOutElastic, 0, 0.5f, 1},
};

TEST(Easing, AllCurvesAtStartMiddleAndEnd) {
    // Forces a new row whenever an ease type is added; the loop below would otherwise skip the new
    // curve silently.
    static_assert(std::size(kCases) == kEaseTypeCount);
    for (size_t i = 0; i < std::size(kCases); ++i) {
        const EaseCase& c = kCases[i];
        SCOPED_TRACE(EaseTypeName(c.type));
        EXPECT_EQ(static_cast<size_t>(c.type), i) << "enum numbers follow the stored order";
        // The start is not 0 for every curve: EaseInExpo gives 2 to the power -10, which is
        // 0.0009765625.
        EXPECT_NEAR(Ease01(c.type, 0.0f), c.at0, 1e-5f);
        EXPECT_NEAR(Ease01(c.type, 0.5f), c.atHalf, 1e-5f);
        EXPECT_NEAR(Ease01(c.type, 1.0f), c.at1, 1e-5f);
    }
}

TEST(Easing, ProgressIsClampedAndRangeIsScaled) {
    for (int i = 0; i < kEaseTypeCount; ++i) {
        const auto type = static_cast<EaseType>(i);
        SCOPED_TRACE(EaseTypeName(type));
        // Compares with the curve's own ends instead of 0 and 1, since the exponential curves do
        // not quite reach them.
        EXPECT_EQ(Ease01(type, -3.0f), Ease01(type, 0.0f));
        EXPECT_EQ(Ease01(type, 7.0f), Ease01(type, 1.0f));
    }
    // Quadratic progress at one half is 0.25, so 10 + 10 * 0.25 = 12.5. The next line runs
    // downwards: 20 - 10 * 0.25 = 17.5.
    EXPECT_FLOAT_EQ(Ease(EaseType::EaseInQuad, 10.0f, 20.0f, 0.5f), 12.5f);
    EXPECT_FLOAT_EQ(Ease(EaseType::Linear, 20.0f, 10.0f, 0.25f), 17.5f);
}

TEST(Easing, NamesAndNumbersParse) {
    EXPECT_EQ(ParseEaseType("EaseOutBack"), EaseType::EaseOutBack);
    EXPECT_EQ(ParseEaseType("31"), EaseType::EaseInOutElastic);
    EXPECT_EQ(ParseEaseType("0"), EaseType::EaseInQuad);
    // Numbers stop at 31, names are case-sensitive, and trailing characters after a digit reject
    // the whole string.
    for (const char* bad : {"", "32", "-1", "easeoutback", "3x"}) {
        EXPECT_FALSE(ParseEaseType(bad).has_value()) << bad;
    }
    EXPECT_EQ(EaseTypeName(static_cast<EaseType>(40)), "");
}

}  // namespace
}  // namespace engine
