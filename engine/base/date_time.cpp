/*
 * Converts between calendar fields, 100 ns ticks and ISO 8601 text, leaving month lengths and leap
 * years to the std::chrono calendar. Chrono counts days from 1970 and ticks count from year 1, so
 * both directions of the date conversion shift by the same day constant. Parsing eats the text
 * from the front through small helpers that report failure, and checks the fields before any tick
 * arithmetic. Ticks hold the clock reading in the value's own zone, so formatting prints them
 * directly and appends the offset separately.
 */
#include "engine/base/date_time.h"

#include <chrono>
#include <ctime>

namespace engine {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// Days from 0001-01-01 to 1970-01-01.
constexpr std::int64_t kEpochDays = DateTime::UnixEpochTicks / TimeSpan::TicksPerDay;

// Does not validate; callers must pass a real date. 1970-01-01 is chrono day 0 and returns 719162,
// and 0001-01-01 returns 0.
std::int64_t DaysFromCivil(int y, int m, int d) {
    const sys_days sd{
        year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}};
    return sd.time_since_epoch().count() + kEpochDays;
}

year_month_day CivilFromTicks(std::int64_t ticks) {
    // Expects ticks of zero or more: the division drops the time of day by truncating toward zero,
    // which rounds down only for those.
    const std::int64_t dayNumber = ticks / TimeSpan::TicksPerDay - kEpochDays;
    return year_month_day{sys_days{days{dayNumber}}};
}

bool ValidDate(int y, int m, int d) {
    // Chrono accepts year 0 and negative years, so the year range is enforced here. The upper
    // limit of the day is left to ok(), which knows the month: 2024-02-29 passes and 2023-02-29
    // fails.
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}.ok();
}

void AppendPadded(std::string& out, std::int64_t value, int width) {
    char buf[24];
    int n = 0;
    // Digits come out last first and are copied back in reverse below. The do-while gives 0 one
    // digit, and width is a minimum, so 7 at width 2 becomes "07" while longer numbers stay whole.
    // value must not be negative.
    do {
        buf[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    for (int i = n; i < width; ++i)
        out += '0';
    while (n > 0)
        out += buf[--n];
}

// Reads exactly `count` digits.
bool ReadDigits(std::string_view& s, int count, int& value) {
    if (static_cast<int>(s.size()) < count) return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char c = s[static_cast<std::size_t>(i)];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    // The text is consumed only on success; after a failure s is unchanged, though value may hold
    // a partial number.
    s.remove_prefix(static_cast<std::size_t>(count));
    return true;
}

// Leaves s untouched when c is not in front, which lets the parser treat a character as optional
// by ignoring the result.
bool Expect(std::string_view& s, char c) {
    if (s.empty() || s.front() != c) return false;
    s.remove_prefix(1);
    return true;
}

}  // namespace

// The fields are the clock reading in the given zone and are not shifted by the offset: 14:00 with
// offset 120 is 12:00 UTC. The offset is forced to 0 for other kinds, so their UtcTicks() equals
// Ticks().
DateTime::DateTime(int yr, int mon, int dy, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind, int offsetMinutes)
    : ticks_(DaysFromCivil(yr, mon, dy) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
             minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond +
             millisecond * TimeSpan::TicksPerMillisecond),
      kind_(kind),
      offsetMinutes_(kind == DateTimeKind::Local ? offsetMinutes : 0) {}

DateTime DateTime::UtcNow() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ticks =
        std::chrono::duration_cast<std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>>(now);
    return FromTicks(UnixEpochTicks + ticks.count());
}

DateTime DateTime::Now() {
    // The clock is read once, so the offset looked up below belongs to the same instant that is
    // returned.
    const DateTime utc = UtcNow();
    const std::time_t seconds =
        static_cast<std::time_t>((utc.UtcTicks() - UnixEpochTicks) / TimeSpan::TicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is in seconds east of UTC with daylight saving included: 7200 becomes 120 minutes.
    const int offset = static_cast<int>(local.tm_gmtoff / 60);
    return utc.ToOffset(offset);
}

int DateTime::Year() const {
    return static_cast<int>(CivilFromTicks(ticks_).year());
}
int DateTime::Month() const {
    return static_cast<int>(static_cast<unsigned>(CivilFromTicks(ticks_).month()));
}
int DateTime::Day() const {
    return static_cast<int>(static_cast<unsigned>(CivilFromTicks(ticks_).day()));
}

std::string DateTime::ToIso8601() const {
    const year_month_day ymd = CivilFromTicks(ticks_);
    std::string out;
    // 27 characters up to the last fraction digit plus 6 for an offset such as "+02:00".
    out.reserve(33);
    AppendPadded(out, static_cast<int>(ymd.year()), 4);
    out += '-';
    AppendPadded(out, static_cast<unsigned>(ymd.month()), 2);
    out += '-';
    AppendPadded(out, static_cast<unsigned>(ymd.day()), 2);
    out += 'T';
    AppendPadded(out, Hour(), 2);
    out += ':';
    AppendPadded(out, Minute(), 2);
    out += ':';
    AppendPadded(out, Second(), 2);
    out += '.';
    // The remainder is the part below one second, so 123 ms is 1230000 ticks, and padding to 7
    // keeps leading zeros.
    AppendPadded(out, ticks_ % TimeSpan::TicksPerSecond, 7);
    if (kind_ == DateTimeKind::Utc) {
        out += 'Z';
    } else if (kind_ == DateTimeKind::Local) {
        // The sign is split off first because / and % would both carry it: -90 prints as "-01:30".
        const int off = offsetMinutes_ < 0 ? -offsetMinutes_ : offsetMinutes_;
        out += offsetMinutes_ < 0 ? '-' : '+';
        AppendPadded(out, off / 60, 2);
        out += ':';
        AppendPadded(out, off % 60, 2);
    }
    return out;
}

std::optional<DateTime> DateTime::ParseIso8601(std::string_view s) {
    int y, mo, d, h, mi, sec;
    if (!ReadDigits(s, 4, y) || !Expect(s, '-') || !ReadDigits(s, 2, mo) || !Expect(s, '-') ||
        !ReadDigits(s, 2, d) || !Expect(s, 'T') || !ReadDigits(s, 2, h) || !Expect(s, ':') ||
        !ReadDigits(s, 2, mi) || !Expect(s, ':') || !ReadDigits(s, 2, sec)) {
        return std::nullopt;
    }
    if (!ValidDate(y, mo, d) || h > 23 || mi > 59 || sec > 59) return std::nullopt;

    std::int64_t fraction = 0;
    if (!s.empty() && s.front() == '.') {
        s.remove_prefix(1);
        int digits = 0;
        while (!s.empty() && s.front() >= '0' && s.front() <= '9') {
            // An eighth digit is finer than a tick and is refused rather than rounded.
            if (++digits > 7) return std::nullopt;
            fraction = fraction * 10 + (s.front() - '0');
            s.remove_prefix(1);
        }
        if (digits == 0) return std::nullopt;
        // Scales a short fraction to ticks: ".5" reads as 5 and becomes 5000000.
        for (int i = digits; i < 7; ++i)
            fraction *= 10;
    }

    DateTimeKind kind = DateTimeKind::Unspecified;
    int offset = 0;
    if (!s.empty()) {
        // Compares all the remaining text, so "Z" with anything after it falls through to the
        // leftover check and is refused.
        if (s == "Z") {
            kind = DateTimeKind::Utc;
            s.remove_prefix(1);
        } else if (s.front() == '+' || s.front() == '-') {
            const int sign = s.front() == '-' ? -1 : 1;
            s.remove_prefix(1);
            int oh = 0, om = 0;
            if (!ReadDigits(s, 2, oh)) return std::nullopt;
            if (!s.empty()) {
                // The colon is optional, but once anything follows the hours two minute digits are
                // required: "+02" passes and "+02:" fails.
                Expect(s, ':');
                if (!ReadDigits(s, 2, om)) return std::nullopt;
            }
            if (oh > 14 || om > 59) return std::nullopt;
            kind = DateTimeKind::Local;
            // The sign covers hours and minutes together: "-05:30" gives -330.
            offset = sign * (oh * 60 + om);
        }
        if (!s.empty()) return std::nullopt;
    }

    const std::int64_t ticks = DaysFromCivil(y, mo, d) * TimeSpan::TicksPerDay + h * TimeSpan::TicksPerHour +
                               mi * TimeSpan::TicksPerMinute + sec * TimeSpan::TicksPerSecond + fraction;
    return FromTicks(ticks, kind, offset);
}

}  // namespace engine
