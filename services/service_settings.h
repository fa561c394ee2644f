#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/core/secret.h"
#include "services/http/service_url.h"

namespace services {

// Where the outside services are, from one settings file read once. Nothing is built in: without a
// file (or with a key left out) each service uses its embedded default.
//
// services.json: {"databaseUrl": "https://...", "databaseAuthToken": "...", "functionsUrl": "https://...",
//                 "analyticsSecret": "...", "cloudSaveUrl": "https://...", "cloudSaveTitleId": "...",
//                 "adAppKey": "...", "storePageUrl": "https://..."}
struct ServiceSettings {
    static constexpr std::string_view kFileName = "services.json";

    // The hosted realtime database; none: the embedded one.
    std::optional<ServiceUrl> databaseUrl;
    Secret databaseAuthToken;
    // Callable functions at <functionsUrl>/<name>; none: the local sink.
    std::optional<ServiceUrl> functionsUrl;
    // Bearer token of callable-function calls (the statistics function checks it).
    Secret analyticsSecret;
    // The cloud-save title's API address; none: the embedded account store.
    std::optional<ServiceUrl> cloudSaveUrl;
    std::string cloudSaveTitleId;
    // The ad provider's application key ([0-9A-Za-z_-]).
    std::string adAppKey;
    // The app's page in the store, opened by the rate-me dialog (https only).
    std::string storePageUrl;

    // From the first of `folders` that holds kFileName. A file that is not a settings object is logged
    // and gives the defaults; a bad address or title id is logged and left unset. Secrets are never logged.
    static ServiceSettings Load(const std::vector<std::filesystem::path>& folders);
    // `source` names the text in log lines.
    static ServiceSettings FromJson(std::string_view text, std::string_view source);
};

}  // namespace services
