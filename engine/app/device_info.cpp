/*
 * Gives the installation a lasting identifier and works out the user's region from the
 * environment. The identifier comes from memory, then from the stored file, and is generated and
 * written back when neither yields a valid one. The region takes the first locale variable that is
 * set and reduces it to two capital letters.
 */
#include "engine/app/device_info.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>

#include "engine/app/application.h"
#include "engine/app/atomic_file.h"
#include "engine/base/log.h"

namespace engine {
namespace {

constexpr const char* kDefaultRegion = "US";

bool IsDeviceId(std::string_view s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Four 32-bit words give eight digits each, top four bits first: 0x1a2b3c4d becomes "1a2b3c4d".
std::string NewDeviceId() {
    // The OS entropy source, not the game's seeded random source.
    std::random_device rd;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id;
    for (int word = 0; word < 4; ++word) {
        std::uint32_t bits = rd();
        for (int i = 0; i < 8; ++i) {
            id += kHex[bits >> 28];
            bits <<= 4;
        }
    }
    return id;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' '))
        s.pop_back();
    return s;
}

}  // namespace

std::string DeviceInfo::UniqueIdentifier() {
    // One identifier per data folder for the life of the process.
    static std::mutex mutex;
    static std::map<std::filesystem::path, std::string> cache;
    // Held through the file read and write, so two threads on first use cannot make different
    // identifiers.
    std::lock_guard lock(mutex);
    const std::filesystem::path file = Application::PersistentDataPath() / "device_id";
    if (const auto it = cache.find(file); it != cache.end()) return it->second;

    std::string id;
    if (const auto text = ReadFileToString(file, 4096)) {
        id = Trimmed(*text);
        if (!IsDeviceId(id)) {
            Log::Warning("Device id file {} is malformed; making a new identifier", file.string());
            id.clear();
        }
    }
    if (id.empty()) {
        id = NewDeviceId();
        std::string error;
        // A failed write is only logged: the identifier is still cached below, so it stays the
        // same until the process ends.
        if (!WriteFileAtomic(file, id + "\n", &error)) {
            Log::Error("Device id could not be stored in {}: {}", file.string(), error);
        }
    }
    cache[file] = id;
    return id;
}

std::string DeviceInfo::RegionFromLocale(std::string_view locale) {
    // language[_TERRITORY][.codeset][@modifier]
    const std::size_t cut = locale.find_first_of(".@");
    if (cut != std::string_view::npos) locale = locale.substr(0, cut);
    const std::size_t underscore = locale.find('_');
    if (underscore == std::string_view::npos) return kDefaultRegion;
    const std::string_view territory = locale.substr(underscore + 1);
    // "zh_Hant_TW" leaves "Hant_TW" here, which is not two characters, so it gives the default.
    if (territory.size() != 2) return kDefaultRegion;
    std::string out;
    for (char c : territory) {
        // Converted by hand, so the result doesn't depend on the C locale: "de_at" gives "AT",
        // while "es_41" fails the next check.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return kDefaultRegion;
        out += c;
    }
    return out;
}

std::string DeviceInfo::Region() {
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        // The first non-empty variable decides alone: LC_ALL=C gives "US" even when LANG is
        // fi_FI.UTF-8.
        if (v != nullptr && v[0] != '\0') return RegionFromLocale(v);
    }
    return kDefaultRegion;
}

std::string DeviceInfo::AppVersion() {
    return TB_APP_VERSION;
}

}  // namespace engine
