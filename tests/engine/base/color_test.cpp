/*
 * Checks the arithmetic of the float and byte colour types. Converting floats to bytes rounds and
 * clamps, while blending bytes cuts the fraction off. In the HSV table, each row's result is
 * turned back into RGB, so both directions must agree.
 */
#include "engine/base/color.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ColorTest, ByteConversionRoundsAndClamps) {
    // 0.5 * 255 = 127.5 becomes 128, and 0.999 * 255 = 254.7 becomes 255.
    const Color32 c(Color(0.5f, 1.2f, -0.1f, 0.999f));
    EXPECT_EQ(c, Color32(128, 255, 0, 255));
    EXPECT_FLOAT_EQ(Color(Color32(51, 102, 0, 255)).g, 0.4f);
    // Halfway from 0 to 255 is 127.5 again, but here it gives 127.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 0.5f), Color32(127, 50, 5, 127));
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 100, 10, 255}, 2.0f), Color32(255, 100, 10, 255));
}

TEST(ColorTest, LerpAndHsv) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 4.0f), Color::white());
    EXPECT_EQ(Color::LerpUnclamped(Color::clear(), Color(0.1f, 0.1f, 0.1f, 0.1f), 3.0f),
              Color(0.3f, 0.3f, 0.3f, 0.3f));
    struct Case {
        Color rgb;
        float h, s, v;
    };
    // Hue runs from 0 to 1 for a full turn. Gray has no hue and must report 0.
    const Case cases[] = {
        {Color::red(), 0, 1, 1},
        {Color::green(), 1.0f / 3, 1, 1},
        {Color::blue(), 2.0f / 3, 1, 1},
        {Color(1, 0, 1), 5.0f / 6, 1, 1},
        {Color(0.5f, 0.25f, 0.25f), 0, 0.5f, 0.5f},
        {Color::gray(), 0, 0, 0.5f},
    };
    for (const auto& c : cases) {
        float h, s, v;
        Color::RGBToHSV(c.rgb, h, s, v);
        EXPECT_NEAR(h, c.h, 1e-5f);
        EXPECT_NEAR(s, c.s, 1e-5f);
        EXPECT_NEAR(v, c.v, 1e-5f);
        EXPECT_EQ(Color::HSVToRGB(h, s, v), c.rgb);
    }
}

}  // namespace
}  // namespace engine
