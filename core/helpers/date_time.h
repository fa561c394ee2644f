#pragma once

#include "engine/base/date_time.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The stored text of a date and time: "yyyy-MM-ddTHH:mm:ss", then "." and up to seven fraction digits
// without trailing zeros (none for a whole second), then "Z" for UTC, "+hh:mm"/"-hh:mm" for a local time,
// nothing for an unspecified one.
namespace date_text {

// 0001-01-01T00:00:00 of unspecified kind, the default of the stored dates.
inline engine::DateTime MinValue() {
    return engine::DateTime::FromTicks(0, engine::DateTimeKind::Unspecified);
}

std::string Write(const engine::DateTime& value);
// A time with an offset reads back as the device's local time of the same instant.
std::optional<engine::DateTime> Read(std::string_view text);

// The device's local time of an instant (its offset looked up for that instant).
engine::DateTime ToDeviceLocal(const engine::DateTime& value);

}  // namespace date_text
