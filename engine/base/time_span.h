/*
 * Stores a duration as one signed 64-bit tick count and does all its work as arithmetic on that
 * count. The integer constructors and FromTicks fill it exactly, while the factories taking a
 * double scale and round through FromUnits. Integer accessors return one component of the
 * duration, and the Total accessors return the whole duration as a fraction of their unit.
 */
#pragma once

#include <cmath>
#include <compare>
#include <cstdint>

namespace engine {

// A signed duration in ticks of 100 ns. Component accessors truncate toward zero, so a negative
// span has negative components.
class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : ticks_(ticks) {}
    // Components are summed without range checks, so they may exceed their unit or have mixed
    // signs: (0, 0, 90, 0) is the same span as (0, 1, 30, 0). The total must fit in 64 bits.
    constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
        : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute +
                 seconds * TicksPerSecond + milliseconds * TicksPerMillisecond) {}

    static constexpr TimeSpan Zero() { return TimeSpan(0); }
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    // Rounded to the nearest tick.
    static TimeSpan FromMilliseconds(double v) { return FromUnits(v, TicksPerMillisecond); }
    static TimeSpan FromSeconds(double v) { return FromUnits(v, TicksPerSecond); }
    static TimeSpan FromMinutes(double v) { return FromUnits(v, TicksPerMinute); }
    static TimeSpan FromHours(double v) { return FromUnits(v, TicksPerHour); }
    static TimeSpan FromDays(double v) { return FromUnits(v, TicksPerDay); }

    constexpr std::int64_t Ticks() const { return ticks_; }
    constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
    // Whole days are dropped after the division: 25 hours gives Days() 1 and Hours() 1, and -90
    // minutes gives Hours() -1 and Minutes() -30.
    constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
    // Converting before the division keeps the fraction, so 36 hours gives 1.5. Counts past 2^53
    // ticks (about 28 years) may lose their last digits.
    constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
    constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
    constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
    constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
    constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }
    constexpr TimeSpan Duration() const { return TimeSpan(ticks_ < 0 ? -ticks_ : ticks_); }

    constexpr TimeSpan operator-() const { return TimeSpan(-ticks_); }
    constexpr TimeSpan& operator+=(TimeSpan o) {
        ticks_ += o.ticks_;
        return *this;
    }
    constexpr TimeSpan& operator-=(TimeSpan o) {
        ticks_ -= o.ticks_;
        return *this;
    }
    friend constexpr TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ + b.ticks_); }
    friend constexpr TimeSpan operator-(TimeSpan a, TimeSpan b) { return TimeSpan(a.ticks_ - b.ticks_); }
    // Compares ticks_ and supplies == as well, so 60 seconds equals 1 minute.
    friend constexpr auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    // llround takes halves away from zero, and FromSeconds(0.25) gives 2,500,000 ticks. The scaled
    // value must be finite and within the 64-bit range, since llround's result is unspecified
    // otherwise.
    static TimeSpan FromUnits(double v, std::int64_t ticksPerUnit) {
        return TimeSpan(static_cast<std::int64_t>(std::llround(v * static_cast<double>(ticksPerUnit))));
    }
    std::int64_t ticks_ = 0;
};

}  // namespace engine
