/*
 * Checks date and time values against ISO 8601 text, calendar arithmetic and time spans. The text
 * tests go both ways: a value is written, the text is parsed, and the parsed value must write the
 * same text again. The remaining tests cover offsets from UTC, comparison by instant, and how
 * spans split into parts and round to ticks.
 */
#include "engine/base/date_time.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(DateTimeTest, IsoTextWithSevenDigitFractionsAndZone) {
    struct Case {
        DateTime value;
        const char* text;
    };
    // A tick is 100 ns, the last of the seven fraction digits, so one tick past midnight ends in
    // 0000001. Offsets are in minutes: -570 is -(9 * 60 + 30), written -09:30. An Unspecified time
    // has no suffix at all.
    const Case cases[] = {
        {DateTime(2024, 3, 5, 14, 7, 9, 123), "2024-03-05T14:07:09.1230000Z"},
        {DateTime::FromTicks(DateTime(2024, 3, 5).Ticks() + 1), "2024-03-05T00:00:00.0000001Z"},
        {DateTime(1999, 12, 31, 23, 59, 59, 0, DateTimeKind::Local, 120),
         "1999-12-31T23:59:59.0000000+02:00"},
        {DateTime(2000, 2, 29, 1, 2, 3, 0, DateTimeKind::Local, -570), "2000-02-29T01:02:03.0000000-09:30"},
        {DateTime(2021, 7, 1, 0, 0, 0, 0, DateTimeKind::Unspecified), "2021-07-01T00:00:00.0000000"},
        {DateTime(), "0001-01-01T00:00:00.0000000Z"},
        {DateTime::FromTicks(DateTime::MaxTicks), "9999-12-31T23:59:59.9999999Z"},
        {DateTime::FromUnixMilliseconds(0), "1970-01-01T00:00:00.0000000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.ToIso8601(), c.text);
        const auto parsed = DateTime::ParseIso8601(c.text);
        ASSERT_TRUE(parsed.has_value()) << c.text;
        // Equality compares instants and ignores the zone, so ticks, kind and offset are compared
        // one by one; a lost offset would otherwise go unnoticed.
        EXPECT_EQ(parsed->Ticks(), c.value.Ticks()) << c.text;
        EXPECT_EQ(parsed->Kind(), c.value.Kind()) << c.text;
        EXPECT_EQ(parsed->OffsetMinutes(), c.value.OffsetMinutes()) << c.text;
        EXPECT_EQ(parsed->ToIso8601(), c.text);
    }
}

TEST(DateTimeTest, ParsingAcceptsShortFormsAndRejectsBadOnes) {
    EXPECT_EQ(DateTime::ParseIso8601("2024-03-05T14:07:09Z")->Ticks(),
              DateTime(2024, 3, 5, 14, 7, 9).Ticks());
    // Fraction digits count from the left: .5 is five tenths, 500 ms, not 5 ms.
    EXPECT_EQ(DateTime::ParseIso8601("2024-03-05T14:07:09.5Z")->Millisecond(), 500);
    EXPECT_EQ(DateTime::ParseIso8601("2024-03-05T14:07:09+0530")->OffsetMinutes(), 330);
    EXPECT_EQ(DateTime::ParseIso8601("2024-03-05T14:07:09-03")->OffsetMinutes(), -180);
    // Each text breaks one rule: a missing time, a one-digit month, a day the month lacks (2023 is
    // no leap year), hour 24, a fraction of no digits or of eight, a doubled or incomplete zone, a
    // space for the T, year 0.
    for (const char* bad :
         {"", "2024-03-05", "2024-3-05T14:07:09Z", "2024-02-30T00:00:00Z", "2023-02-29T00:00:00Z",
          "2024-13-01T00:00:00Z", "2024-03-05T24:00:00Z", "2024-03-05T14:60:00Z", "2024-03-05T14:07:09.Z",
          "2024-03-05T14:07:09.12345678Z", "2024-03-05T14:07:09ZZ", "2024-03-05T14:07:09+25:00",
          "2024-03-05 14:07:09Z", "0000-01-01T00:00:00Z", "2024-03-05T14:07:09+02:0"}) {
        EXPECT_EQ(DateTime::ParseIso8601(bad), std::nullopt) << bad;
    }
}

TEST(DateTimeTest, FieldsZonesAndArithmetic) {
    const DateTime d(2024, 2, 29, 22, 30, 15, 250, DateTimeKind::Local, 180);
    EXPECT_EQ(d.Year(), 2024);
    EXPECT_EQ(d.Month(), 2);
    EXPECT_EQ(d.Day(), 29);
    EXPECT_EQ(d.Hour(), 22);
    EXPECT_EQ(d.Minute(), 30);
    EXPECT_EQ(d.Second(), 15);
    EXPECT_EQ(d.Millisecond(), 250);
    EXPECT_EQ(d.DayOfWeek(), 4);  // Thursday
    EXPECT_EQ(d.ToUniversalTime().ToIso8601(), "2024-02-29T19:30:15.2500000Z");
    EXPECT_EQ(d.ToUniversalTime(), d);  // the same instant
    // Adding a day keeps the clock time and the offset.
    EXPECT_EQ(d.AddDays(1).ToIso8601(), "2024-03-01T22:30:15.2500000+03:00");
    EXPECT_EQ((DateTime(2024, 3, 1) - DateTime(2024, 2, 28)).TotalDays(), 2.0);
    // 01:00 at +02:00 is 23:00 UTC of the day before, hence earlier than midnight UTC although its
    // clock reads later.
    EXPECT_LT(DateTime(2024, 3, 1, 1, 0, 0, 0, DateTimeKind::Local, 120), DateTime(2024, 3, 1, 0, 0, 0));
    EXPECT_EQ(DateTime(2024, 3, 1, 12, 0, 0).ToUnixMilliseconds(), 1709294400000LL);
}

TEST(DateTimeTest, TimeSpanComponentsTruncateTowardZero) {
    const TimeSpan s(1, 3, 4, 5, 600);
    EXPECT_EQ(s.Days(), 1);
    EXPECT_EQ(s.Hours(), 3);
    EXPECT_EQ(s.Minutes(), 4);
    EXPECT_EQ(s.Seconds(), 5);
    EXPECT_EQ(s.Milliseconds(), 600);
    EXPECT_DOUBLE_EQ(TimeSpan::FromMinutes(90).TotalHours(), 1.5);
    // 3725.5 s is 1 h 2 min 5.5 s. Negated, each part keeps the minus sign and drops its fraction;
    // rounding down would give -2 hours.
    const TimeSpan n = -TimeSpan::FromSeconds(3725.5);
    EXPECT_EQ(n.Hours(), -1);
    EXPECT_EQ(n.Minutes(), -2);
    EXPECT_EQ(n.Seconds(), -5);
    EXPECT_EQ(n.Duration(), TimeSpan::FromSeconds(3725.5));
    // 1e-8 s is a tenth of a tick and rounds to 0; 1.5 ticks round to 2.
    EXPECT_EQ(TimeSpan::FromSeconds(1e-8).Ticks(), 0);
    EXPECT_EQ(TimeSpan::FromSeconds(0.00000015).Ticks(), 2);
}

}  // namespace
}  // namespace engine
