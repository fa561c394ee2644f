#pragma once

#include <string>
#include <string_view>

namespace engine {

// Facts about this installation and machine.
class DeviceInfo {
public:
    // 32 lowercase hex digits (128 random bits), made on first use and kept in the data folder as
    // "device_id"; never derived from hardware. A missing or malformed file gets a new identifier.
    static std::string UniqueIdentifier();
    // Two-letter country of the user's locale (LC_ALL, then LC_MESSAGES, then LANG), upper case;
    // "US" when none names one.
    static std::string Region();
    // Country part of a locale name such as "fi_FI.UTF-8" or "pt_BR@euro"; "US" when it has none.
    static std::string RegionFromLocale(std::string_view locale);
    static std::string AppVersion();
    static std::string Platform() { return "Linux"; }
};

}  // namespace engine
