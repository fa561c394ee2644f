/*
 * Turns a small JSON text into a ServiceSettings, judging each key on its own so that one bad
 * value costs only that setting. Load finds the file and hands its text to FromJson, which parses
 * it within limits and then checks each value by the kind its key calls for. Problems are reported
 * only in the log: the caller gets a settings object either way, with refused fields left unset.
 */
#include "services/service_settings.h"

#include <nlohmann/json.hpp>

#include "engine/app/atomic_file.h"
#include "engine/base/log.h"
#include "services/core/bounded_json.h"
#include "services/core/text_safety.h"

namespace services {
namespace {

// Bounds both the file read in Load and the parse in FromJson, so text passed straight to FromJson
// meets the same 65536-byte limit.
constexpr std::size_t kMaxSettingsBytes = 64 * 1024;

std::optional<ServiceUrl> ReadUrl(const std::string& value, const char* key, std::string_view source) {
    std::string error;
    auto url = ServiceUrl::Parse(value, &error);
    if (!url) engine::Log::Error("Service settings {}: \"{}\" is not usable: {}", source, key, error);
    return url;
}

}  // namespace

ServiceSettings ServiceSettings::FromJson(std::string_view text, std::string_view source) {
    ServiceSettings settings;
    nlohmann::json document;
    std::string error;
    // Text such as [1, 2] can parse and still be no object; error is then empty, and the log line
    // supplies its own reason.
    if (!ParseJsonBounded(text, document, {kMaxSettingsBytes, 4}, &error) || !document.is_object()) {
        engine::Log::Error("Service settings {} ignored: {}", source,
                           error.empty() ? "not an object" : error);
        return settings;
    }
    for (const auto& [key, value] : document.items()) {
        // Skips a number, null or nested value; get_ref below would throw on anything but a
        // string.
        if (!value.is_string()) {
            engine::Log::Warning("Service settings {}: \"{}\" must be text", source, SanitizeForLog(key, 40));
            continue;
        }
        const std::string& setting = value.get_ref<const std::string&>();
        // A blank value counts as a key left out, with no log line.
        if (setting.empty()) continue;
        if (key == "databaseUrl") {
            settings.databaseUrl = ReadUrl(setting, "databaseUrl", source);
        } else if (key == "databaseAuthToken") {
            settings.databaseAuthToken = Secret(setting);
        } else if (key == "functionsUrl") {
            settings.functionsUrl = ReadUrl(setting, "functionsUrl", source);
        } else if (key == "analyticsSecret") {
            settings.analyticsSecret = Secret(setting);
        } else if (key == "cloudSaveUrl") {
            settings.cloudSaveUrl = ReadUrl(setting, "cloudSaveUrl", source);
        } else if (key == "cloudSaveTitleId") {
            if (IsPlainName(setting)) {
                settings.cloudSaveTitleId = setting;
            } else {
                engine::Log::Error("Service settings {}: \"cloudSaveTitleId\" must be [0-9A-Za-z_-]", source);
            }
        } else if (key == "adAppKey") {
            if (IsPlainName(setting)) {
                settings.adAppKey = setting;
            } else {
                engine::Log::Error("Service settings {}: \"adAppKey\" must be [0-9A-Za-z_-]", source);
            }
        } else if (key == "storePageUrl") {
            if (setting.starts_with("https://") && IsValidUtf8(setting) && !HasControlCharacters(setting) &&
                setting.find(' ') == std::string::npos && setting.size() <= 512) {
                settings.storePageUrl = setting;
            } else {
                engine::Log::Error("Service settings {}: \"storePageUrl\" must be an https address", source);
            }
        } else {
            engine::Log::Warning("Service settings {}: unknown key \"{}\"", source, SanitizeForLog(key, 40));
        }
    }
    // A secret is only ever sent over an encrypted or loopback connection: ServiceUrl refuses plain http
    // elsewhere.
    return settings;
}

ServiceSettings ServiceSettings::Load(const std::vector<std::filesystem::path>& folders) {
    for (const auto& folder : folders) {
        const std::filesystem::path file = folder / kFileName;
        std::error_code ec;
        // With ec passed, a folder that cannot be queried counts as having no file instead of
        // throwing.
        if (!std::filesystem::exists(file, ec)) continue;
        const auto text = engine::ReadFileToString(file, kMaxSettingsBytes);
        if (!text) {
            // An unreadable file ends the search: later folders are not tried.
            engine::Log::Error("Service settings {} could not be read (or pass {} bytes)", file.string(),
                               kMaxSettingsBytes);
            return {};
        }
        // The first file found wins even if its text is refused; files are never merged.
        return FromJson(*text, file.string());
    }
    return {};
}

}  // namespace services
