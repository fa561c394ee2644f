#include "services/service_hub.h"

#include "engine/base/log.h"
#include "services/cloudsave/local_cloud_save.h"
#include "services/cloudsave/rest_cloud_save.h"
#include "services/database/local_database.h"
#include "services/database/rest_database.h"
#include "services/functions/local_callable_functions.h"
#include "services/functions/rest_callable_functions.h"
#include "services/http/http_client.h"

namespace services {

ServiceHub::ServiceHub(ServiceSettings settings, ServiceHubOptions options) : settings_(std::move(settings)) {
    if (settings_.databaseUrl || settings_.functionsUrl || settings_.cloudSaveUrl) {
        http_ = std::make_unique<HttpClient>(queue_);
    }
    std::error_code ec;
    std::filesystem::create_directories(options.dataFolder, ec);

    if (settings_.databaseUrl) {
        database_ = std::make_unique<RestDatabase>(
            *http_, RestDatabaseConfig{*settings_.databaseUrl, settings_.databaseAuthToken, options.limits});
        engine::Log::Info("Services: hosted database at {}", settings_.databaseUrl->ForLog());
    } else {
        auto local = std::make_unique<LocalDatabase>(queue_, options.dataFolder / "realtime.db");
        if (!options.databaseSeedFile.empty()) {
            const SeedOutcome seeded = local->SeedIfEmpty(options.databaseSeedFile);
            if (seeded == SeedOutcome::Seeded) {
                engine::Log::Info("Services: local database seeded from {}",
                                  options.databaseSeedFile.string());
            }
        }
        localDatabase_ = local.get();
        database_ = std::move(local);
    }

    if (settings_.functionsUrl) {
        functions_ = std::make_unique<RestCallableFunctions>(
            *http_, RestFunctionsConfig{*settings_.functionsUrl, settings_.analyticsSecret, options.limits});
        engine::Log::Info("Services: hosted functions at {}", settings_.functionsUrl->ForLog());
    } else {
        auto local = std::make_unique<LocalCallableFunctions>(queue_, options.dataFolder / "functions.log");
        localFunctions_ = local.get();
        functions_ = std::move(local);
    }

    if (settings_.cloudSaveUrl) {
        cloud_ = std::make_unique<RestCloudSave>(
            *http_, RestCloudSaveConfig{*settings_.cloudSaveUrl, settings_.cloudSaveTitleId, options.limits});
        engine::Log::Info("Services: hosted cloud save at {}", settings_.cloudSaveUrl->ForLog());
    } else {
        auto local = std::make_unique<LocalCloudSave>(queue_, options.dataFolder / "cloudsave.db");
        localCloud_ = local.get();
        cloud_ = std::move(local);
    }
}

ServiceHub::~ServiceHub() {
    // The clients go before the HTTP worker, the worker before the queue it posts to.
    cloud_.reset();
    functions_.reset();
    database_.reset();
    http_.reset();
}

}  // namespace services
