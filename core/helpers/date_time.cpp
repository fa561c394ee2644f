/*
 * Writes dates as ISO 8601 text and reads them back. The kind of the date decides the suffix when
 * writing, and on reading a time with an offset is moved to the device's own offset for that
 * instant.
 */
#include "core/helpers/date_time.h"

#include "engine/base/time_span.h"

#include <cstdio>
#include <ctime>

namespace date_text {

namespace {

// Minutes the device's clock is ahead of UTC at the instant.
int LocalOffsetMinutes(std::int64_t utcTicks) {
    const std::time_t t = static_cast<std::time_t>((utcTicks - engine::DateTime::UnixEpochTicks) /
                                                   engine::TimeSpan::TicksPerSecond);
    std::tm local{};
    // If the system cannot convert the instant, it is treated as UTC.
    if (!localtime_r(&t, &local)) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
}

}  // namespace

engine::DateTime ToDeviceLocal(const engine::DateTime& value) {
    return value.ToOffset(LocalOffsetMinutes(value.UtcTicks()));
}

std::string Write(const engine::DateTime& value) {
    const std::int64_t fraction = value.Ticks() % engine::TimeSpan::TicksPerSecond;
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", value.Year(), value.Month(),
                          value.Day(), value.Hour(), value.Minute(), value.Second());
    std::string out(buf, static_cast<std::size_t>(n));
    if (fraction != 0) {
        // Padding to seven digits keeps the leading zeros: 50 ticks is "0000050" and ends up as
        // ".000005".
        std::snprintf(buf, sizeof buf, "%07lld", static_cast<long long>(fraction));
        std::string digits(buf);
        // Stops before the text runs empty, because a nonzero fraction has a nonzero digit.
        while (digits.back() == '0')
            digits.pop_back();
        out += '.';
        out += digits;
    }
    if (value.Kind() == engine::DateTimeKind::Utc) {
        out += 'Z';
    } else if (value.Kind() == engine::DateTimeKind::Local) {
        int offset = value.OffsetMinutes();
        // Taken before the division, which would lose it for -30 minutes, where the hour is 0. An
        // offset of -330 gives "-05:30".
        const char sign = offset < 0 ? '-' : '+';
        if (offset < 0) offset = -offset;
        n = std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, offset / 60, offset % 60);
        out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
}

std::optional<engine::DateTime> Read(std::string_view text) {
    std::optional<engine::DateTime> parsed = engine::DateTime::ParseIso8601(text);
    if (!parsed) return std::nullopt;
    if (parsed->Kind() == engine::DateTimeKind::Local) {
        const engine::DateTime local = ToDeviceLocal(*parsed);
        // Near the ends of the calendar the change of offset can push the local time out of range.
        if (local.Ticks() < 0 || local.Ticks() > engine::DateTime::MaxTicks) return std::nullopt;
        return local;
    }
    return parsed;
}

}  // namespace date_text
