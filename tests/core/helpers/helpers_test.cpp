/*
 * Fixes the exact results of the small text, number, vector and collection helpers, mostly at
 * their edges. Tables of input and expected text cover ordinals and time spans, and single checks
 * cover zero vectors, zero-length segments, and null or empty collections. Some helpers report bad
 * input through the log while still returning a default value, so a LogCapture is opened before
 * those calls.
 */
#include "core/helpers/helpers.h"
#include "core/helpers/extension_methods.h"
#include "engine/base/log.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(Helpers, OrdinalsAndPlacements) {
    // The last two digits decide before the last one does: 11, 12 and 13 take "th", and so do 111
    // and 112, while 21 to 23 go back to st, nd and rd. A negative number takes "th" whatever its
    // digits.
    const std::pair<int, const char*> ordinals[] = {
        {1, "1st"},   {2, "2nd"},   {3, "3rd"},   {4, "4th"},     {11, "11th"},   {12, "12th"}, {13, "13th"},
        {21, "21st"}, {22, "22nd"}, {23, "23rd"}, {111, "111th"}, {112, "112th"}, {-1, "-1th"}};
    for (const auto& [n, text] : ordinals)
        EXPECT_EQ(Helpers::AddOrdinalIndicator(n), text);
    // Places start at 1, so zero and negative values are printed as bare numbers without an
    // ordinal ending.
    const std::pair<int, const char*> places[] = {
        {0, "0"}, {-3, "-3"}, {1, "1st"}, {12, "12th"}, {102, "102nd"}};
    for (const auto& [n, text] : places)
        EXPECT_EQ(Helpers::FormatPlacement(n), text);
    EXPECT_EQ(Helpers::FormatRaceTime(12.3456f, 2), "12.35");
    // 12.5 is exact in binary and therefore a true tie, which goes to the even neighbour 12 and
    // not up to 13.
    EXPECT_EQ(Helpers::FormatRaceTime(12.5f, 0), "12");
    EXPECT_EQ(Helpers::GetStringInSmallerSizeByPercent(80, "km/h"), "<size=80%>km/h</size>");
}

TEST(Helpers, TimeSpanTexts) {
    const std::int64_t day = 86400, hour = 3600;
    struct Case {
        std::int64_t seconds;
        int parts;
        const char* text;
    };
    // The second number limits how many units are shown, counted from the largest that is not
    // zero: 97445 seconds give "1d 3h" with 2 and add "4m" with 3. Below an hour, minutes and
    // seconds appear together whatever the limit, so 245 seconds with a limit of 1 still give "4m
    // 5s".
    const Case cases[] = {
        {day + 3 * hour + 4 * 60 + 5, 2, "1d 3h"},
        {day + 3 * hour + 4 * 60 + 5, 3, "1d 3h 4m"},
        {day + 3 * hour + 4 * 60 + 5, 4, "1d 3h 4m 5s"},
        {3 * hour + 4 * 60 + 5, 2, "3h 4m"},
        {3 * hour + 4 * 60 + 5, 3, "3h 4m 5s"},
        {4 * 60 + 5, 1, "4m 5s"},
        {4 * 60 + 5, 4, "4m 5s"},
        {0, 2, "0m 0s"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtensionMehtods::GetTimeRemaingString(c.seconds, c.parts), c.text);
    // Without a limit the form differs: two units at most, and seconds stand alone below a minute,
    // with no "0m" in front.
    EXPECT_EQ(ExtensionMehtods::GetTimeRemaingString(2 * hour + 5 * 60), "2h 5m");
    EXPECT_EQ(ExtensionMehtods::GetTimeRemaingString(5 * 60 + 9), "5m 9s");
    EXPECT_EQ(ExtensionMehtods::GetTimeRemaingString(7), "7s");
}

TEST(ExtensionMethods, NumbersAndVectors) {
    EXPECT_EQ(ExtensionMehtods::MoveTowards(5.0f, 10.0f, 2.0f), 7.0f);
    // A full step of 2 would reach 7, so the result stops at the target.
    EXPECT_EQ(ExtensionMehtods::MoveTowards(5.0f, 6.0f, 2.0f), 6.0f);
    EXPECT_EQ(ExtensionMehtods::Sign(0.0f), 1.0f);
    EXPECT_EQ(ExtensionMehtods::Clamp(5, 7, 3), 7);  // the lower bound is tested first
    // A zero vector has no direction; the answer is 0 where a plain division by its length would
    // give NaN.
    EXPECT_EQ(ExtensionMehtods::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_NEAR(ExtensionMehtods::Angle({1, 0, 0}, {0, 0, 2}), 90.0f, 1e-4f);
    // Only the x and z offsets of 3 and 4 count, which gives 5; the height difference of 10 is
    // ignored.
    EXPECT_EQ(ExtensionMehtods::DistanceIgnoreY({0, 5, 0}, {3, -5, 4}), 5.0f);
    const engine::Vector3 moved = ExtensionMehtods::MoveTowards(engine::Vector3{0, 0, 0}, {10, 0, 0}, 4.0f);
    EXPECT_EQ(moved.x, 4.0f);
    const engine::Vector3 p = Helpers::GetClosestPointOnLineSegment({5, 5, 0}, {0, 0, 0}, {10, 0, 0});
    EXPECT_EQ(p.x, 5.0f);
    EXPECT_EQ(p.y, 0.0f);
    // Both ends coincide, so there is no length to divide by, and the shared end point is the
    // answer.
    EXPECT_EQ(Helpers::GetClosestPointOnLineSegment({5, 5, 0}, {1, 1, 1}, {1, 1, 1}).x, 1.0f);
    // The point projects to 20 along a segment of length 10, a ratio of 2, which is clamped to 1.
    EXPECT_EQ(Helpers::InverseLerp({0, 0, 0}, {10, 0, 0}, {20, 3, 0}), 1.0f);
    EXPECT_TRUE(Helpers::IsPointOnRightSideOfLineSegment({1, 1, 0}, {0, 0, 0}, {2, 0, 0}));
    EXPECT_EQ(ExtensionMehtods::ToInt("-12"), -12);
    // Trailing characters make the whole text invalid; the leading 12 is not returned.
    EXPECT_FALSE(ExtensionMehtods::ToInt("12a"));
}

TEST(ExtensionMethods, Collections) {
    const std::vector<int> v = {1, 2, 3, 4, 5};
    EXPECT_FALSE(ExtensionMehtods::IsNotNullAndHasIndex(&v, -1));
    EXPECT_TRUE(ExtensionMehtods::IsNotNullAndHasIndex(&v, 4));
    EXPECT_FALSE(ExtensionMehtods::IsNotNullAndHasIndex<int>(nullptr, 0));
    EXPECT_EQ(ExtensionMehtods::SubArray(v, 1, 3), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ExtensionMehtods::SecondLast(v), 4);
    EXPECT_EQ(ExtensionMehtods::GetIndexOf(v, 3), 2);
    EXPECT_EQ(ExtensionMehtods::GetIndexOf(v, 9), -1);
    std::vector<int> shuffled = ExtensionMehtods::Shuffle(v);
    // The shuffled order is random, so sorting is the way to show that no element was lost or
    // doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, v);
    engine::LogCapture log;
    const std::vector<engine::Color> none;
    // An empty list still yields a colour, one with zero alpha, and the log line is the only sign
    // that nothing was picked.
    const engine::Color c = ExtensionMehtods::GetRandomElement(&none);
    EXPECT_EQ(c.a, 0.0f);
    EXPECT_TRUE(log.Contains("hei!"));
    EXPECT_EQ(ExtensionMehtods::Average(nullptr).x, 0.0f);
    EXPECT_TRUE(log.Contains("Trying to calculate the average of null vector collection!!"));
    // A missing array and an empty one stay distinct after copying.
    EXPECT_EQ(Helpers::CopyArray<int>(std::nullopt), std::nullopt);
    EXPECT_EQ(Helpers::CopyArray<int>(std::vector<int>{}), std::vector<int>{});
}

}  // namespace
