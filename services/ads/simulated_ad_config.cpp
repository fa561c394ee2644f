/*
 * Builds the settings for simulated ads from a JSON file. Load takes the file from the first
 * folder that has one and passes its text to FromJson, which starts from the defaults and
 * overwrites them key by key. A bad value costs only its own setting, while text that fails as a
 * whole leaves every default in place.
 */
#include "services/ads/simulated_ad_config.h"

#include <nlohmann/json.hpp>

#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "services/core/bounded_json.h"
#include "services/core/text_safety.h"

namespace services {
namespace {

// Applied both when the file is read and when text is parsed, so text given straight to FromJson
// is bounded too.
constexpr std::size_t kMaxConfigBytes = 64 * 1024;
constexpr double kMaxSeconds = 600.0;

// Writes to out only on success, which is how a refused value leaves the default standing. Both 0
// and 600 are accepted.
bool ReadSeconds(const nlohmann::json& value, double& out) {
    if (!value.is_number() || value.get<double>() < 0.0 || value.get<double>() > kMaxSeconds) return false;
    out = value.get<double>();
    return true;
}

// Takes integers only: 3 passes, 3.0 does not. The range is checked as long long before narrowing,
// so a huge number is refused, not wrapped.
bool ReadCount(const nlohmann::json& value, int& out) {
    if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 1000000)
        return false;
    out = value.get<int>();
    return true;
}

}  // namespace

SimulatedAdConfig SimulatedAdConfig::FromJson(std::string_view text, std::string_view source) {
    SimulatedAdConfig config;
    nlohmann::json document;
    std::string error;
    if (!ParseJsonBounded(text, document, {kMaxConfigBytes, 4}, &error) || !document.is_object()) {
        // The error text is empty when parsing succeeded but the top level is, say, an array.
        engine::Log::Error("Simulated ads {} ignored: {}", source, error.empty() ? "not an object" : error);
        return config;
    }
    for (const auto& [key, value] : document.items()) {
        bool ok = true;
        if (key == "fillRate") {
            ok = value.is_number() && value.get<double>() >= 0.0 && value.get<double>() <= 1.0;
            if (ok) config.fillRate = value.get<double>();
        } else if (key == "loadSeconds") {
            ok = ReadSeconds(value, config.loadSeconds);
        } else if (key == "showSeconds") {
            ok = ReadSeconds(value, config.showSeconds);
        } else if (key == "noFillLoads") {
            ok = ReadCount(value, config.noFillLoads);
        } else if (key == "failShows") {
            ok = ReadCount(value, config.failShows);
        } else if (key == "failConsentUpdates") {
            ok = ReadCount(value, config.failConsentUpdates);
        } else if (key == "consentRequired") {
            ok = value.is_boolean();
            if (ok) config.consentRequired = value.get<bool>();
        } else if (key == "seed") {
            // The bound is the largest 32-bit value, so the conversion below loses nothing;
            // negative and fractional seeds are refused.
            ok = value.is_number_unsigned() && value.get<unsigned long long>() <= 0xFFFFFFFFull;
            if (ok) config.seed = value.get<std::uint32_t>();
        } else if (key == "rewardedCaps") {
            ok = value.is_object();
            for (const auto& [placement, cap] : ok ? value.items() : nlohmann::json::object().items()) {
                int shows = 0;
                // Caps are judged one by one: a bad one is dropped with its own warning and the
                // others stay.
                if (IsPlainName(placement) && ReadCount(cap, shows)) {
                    config.rewardedCaps[placement] = shows;
                } else {
                    engine::Log::Warning("Simulated ads {}: cap of \"{}\" ignored", source,
                                         SanitizeForLog(placement, 40));
                }
            }
        } else {
            engine::Log::Warning("Simulated ads {}: unknown key \"{}\"", source, SanitizeForLog(key, 40));
            continue;
        }
        // The key needs no sanitizing here, since unknown keys have already left the loop and only
        // the names above remain.
        if (!ok) engine::Log::Warning("Simulated ads {}: \"{}\" ignored (bad value)", source, key);
    }
    return config;
}

SimulatedAdConfig SimulatedAdConfig::Load(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        const std::filesystem::path file = folder / kFileName;
        std::error_code ec;
        // Earlier folders take precedence. A failed lookup counts as no file and does not throw.
        if (!std::filesystem::exists(file, ec)) continue;
        const auto text = engine::ReadFileToString(file, kMaxConfigBytes);
        if (!text) {
            engine::Log::Error("Simulated ads {} could not be read", file.string());
            // An unreadable file ends the search with defaults; later folders are not tried.
            return {};
        }
        return FromJson(*text, file.string());
    }
    return {};
}

}  // namespace services
