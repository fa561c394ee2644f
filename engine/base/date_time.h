#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/time_span.h"

namespace engine {

enum class DateTimeKind {
    Unspecified,  // no zone known; treated as UTC when compared or converted
    Utc,
    Local,  // carries its offset from UTC
};

// A calendar date and time in ticks of 100 ns since 0001-01-01T00:00:00, as the clock reads in its
// zone, with the zone's offset. Years 1..9999. Only Now()/UtcNow() read the wall clock: the
// simulation must not call them.
class DateTime {
public:
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31T23:59:59.9999999

    constexpr DateTime() = default;
    // Fields must be in range (month 1..12, day valid for the month, hour 0..23, ...).
    DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
             DateTimeKind kind = DateTimeKind::Utc, int offsetMinutes = 0);

    static constexpr DateTime FromTicks(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Utc,
                                        int offsetMinutes = 0) {
        DateTime d;
        d.ticks_ = ticks;
        d.kind_ = kind;
        d.offsetMinutes_ = kind == DateTimeKind::Local ? offsetMinutes : 0;
        return d;
    }
    static DateTime FromUnixMilliseconds(std::int64_t ms) {
        return FromTicks(UnixEpochTicks + ms * TimeSpan::TicksPerMillisecond);
    }
    static DateTime UtcNow();
    // Local wall-clock time with the system's current offset.
    static DateTime Now();

    // Clock ticks in this value's own zone.
    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr std::int64_t UtcTicks() const {
        return ticks_ - static_cast<std::int64_t>(offsetMinutes_) * TimeSpan::TicksPerMinute;
    }
    constexpr DateTimeKind Kind() const { return kind_; }
    constexpr int OffsetMinutes() const { return offsetMinutes_; }
    std::int64_t ToUnixMilliseconds() const {
        return (UtcTicks() - UnixEpochTicks) / TimeSpan::TicksPerMillisecond;
    }

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
    // 0 = Sunday .. 6 = Saturday.
    int DayOfWeek() const { return static_cast<int>((ticks_ / TimeSpan::TicksPerDay + 1) % 7); }
    // Midnight of the same day, same zone.
    DateTime Date() const {
        return FromTicks(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_, offsetMinutes_);
    }

    DateTime ToUniversalTime() const { return FromTicks(UtcTicks()); }
    DateTime ToOffset(int offsetMinutes) const {
        return FromTicks(UtcTicks() + offsetMinutes * TimeSpan::TicksPerMinute, DateTimeKind::Local,
                         offsetMinutes);
    }

    DateTime Add(TimeSpan span) const { return FromTicks(ticks_ + span.Ticks(), kind_, offsetMinutes_); }
    DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
    DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }

    // "2024-03-05T14:07:09.1230000Z"; a Local value ends in its offset ("+02:00"), an Unspecified
    // one in nothing.
    std::string ToIso8601() const;
    // Reads the form above: 1 to 7 fraction digits (or none), "Z", "+hh:mm", "+hhmm", "+hh" or no
    // zone (Unspecified). nullopt for anything malformed or out of range.
    static std::optional<DateTime> ParseIso8601(std::string_view text);

    // Instants are compared, whatever their zones.
    friend bool operator==(const DateTime& a, const DateTime& b) { return a.UtcTicks() == b.UtcTicks(); }
    friend auto operator<=>(const DateTime& a, const DateTime& b) { return a.UtcTicks() <=> b.UtcTicks(); }
    friend TimeSpan operator-(const DateTime& a, const DateTime& b) {
        return TimeSpan(a.UtcTicks() - b.UtcTicks());
    }
    friend DateTime operator+(const DateTime& a, TimeSpan s) { return a.Add(s); }
    friend DateTime operator-(const DateTime& a, TimeSpan s) { return a.Add(-s); }

private:
    std::int64_t ticks_ = 0;
    DateTimeKind kind_ = DateTimeKind::Utc;
    int offsetMinutes_ = 0;
};

}  // namespace engine
