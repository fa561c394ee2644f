/*
 * Pins down how numbers become text and how text becomes numbers, then how Format puts values into
 * a template. Free-form output is the shortest text that parses back to the same value, while
 * FormatFixed rounds to a set number of decimals. Parsing returns nullopt for text it cannot take
 * whole, so no partial result gets through.
 */
#include "engine/base/text_format.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/base/format.h"
#include "engine/base/vector3.h"

namespace engine {
namespace {

TEST(TextFormatTest, FloatTextIsShortestRoundTrip) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.1"},
        {23.45f, "23.45"},
        {1.0f / 3.0f, "0.33333334"},
        {-2.0f, "-2"},
        {0.0f, "0"},
        {1e-45f, "1e-45"},  // smallest denormal
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {16777216.0f, "16777216"},
        {1e10f, "1e+10"},
        {123456.79f, "123456.79"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FloatToString(c.value), c.text);
        // The comparison is exact: digits dropped from the text would show up here as a different
        // float.
        EXPECT_EQ(TryParseFloat(FloatToString(c.value)), c.value);
    }
    // The flag adds ".0" to text that would otherwise read as an integer; text that already has a
    // fraction or an exponent stays as it is.
    EXPECT_EQ(FloatToString(2.0f, true), "2.0");
    EXPECT_EQ(FloatToString(2.5f, true), "2.5");
    EXPECT_EQ(FloatToString(1e10f, true), "1e+10");
    EXPECT_EQ(DoubleToString(0.1), "0.1");
}

TEST(TextFormatTest, FixedDecimals) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {12.3456, 2, "12.35"}, {12.3449, 2, "12.34"}, {2.5, 0, "3"},        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},    {9.995, 2, "10.00"},   {99.96, 1, "100.0"},  {0.0, 3, "0.000"},
        {-0.001, 2, "0.00"},   {0.0004, 3, "0.000"},  {0.0005, 3, "0.001"}, {1234567.0, 1, "1234567.0"},
        {3.0, -1, "3"},        {1e-7, 2, "0.00"},     {0.06, 1, "0.1"},     {-0.06, 1, "-0.1"},
        {5e-5, 4, "0.0001"},   {0.5, 0, "1"},         {0.4, 0, "0"},
    };
    for (const auto& c : cases) {
        // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. A carry may add a digit,
        // as 99.96 with one decimal becomes 100.0. A negative value that rounds to zero loses its
        // sign, and a negative count of decimals acts as 0.
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text) << c.value << " with " << c.decimals;
    }
    // A float rounds as its shortest text reads, not as its binary value.
    EXPECT_EQ(FormatFixed(1.005f, 2), "1.01");
    EXPECT_EQ(FormatFixed(12.34f, 3), "12.340");
    EXPECT_EQ(FormatFixed(7, 2), "7.00");
    EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "inf");
}

TEST(TextFormatTest, ParsingIsStrictAndInvariant) {
    EXPECT_EQ(TryParseInt(" 42 "), 42);
    EXPECT_EQ(TryParseInt("+7"), 7);
    EXPECT_EQ(TryParseInt("-13"), -13);
    // Blanks around a number are accepted, but blanks inside it, a second sign, a fraction, a hex
    // prefix or a value too large for int are refused.
    for (const char* bad : {"", " ", "4x", "1.5", "+-1", "99999999999", "0x10", "1 2"}) {
        EXPECT_EQ(TryParseInt(bad), std::nullopt) << bad;
    }
    EXPECT_EQ(TryParseInt64("9000000000"), 9000000000LL);
    EXPECT_EQ(TryParseFloat("1.25"), 1.25f);
    EXPECT_EQ(TryParseFloat("-1e3"), -1000.0f);
    EXPECT_EQ(TryParseFloat("1,5"), std::nullopt);  // never the device's decimal comma
    // Beyond the largest float, about 3.4e38, the result is nullopt and not infinity.
    EXPECT_EQ(TryParseFloat("1e60"), std::nullopt);
    EXPECT_EQ(TryParseDouble("0.1"), 0.1);
}

TEST(TextFormatTest, FormatHelperSubstitutesInOrder) {
    EXPECT_EQ(Format("lap {} in {} s", 3, 12.5f), "lap 3 in 12.5 s");
    EXPECT_EQ(Format("{} {} {}", "a", std::string("b"), true), "a b true");
    // Doubled braces print one literal brace and use up no argument.
    EXPECT_EQ(Format("{{}} {}", 'x'), "{} x");
    EXPECT_EQ(Format("left {} {}", 1), "left 1 {}");  // missing arguments leave the marker
    EXPECT_EQ(Format("100%"), "100%");
    EXPECT_EQ(Format("at {}", Vector3(1, 0.5f, -2)), "at (1, 0.5, -2)");
}

}  // namespace
}  // namespace engine
