#pragma once

#include <filesystem>
#include <memory>

#include "services/cloudsave/cloud_save.h"
#include "services/core/main_thread_queue.h"
#include "services/database/realtime_database.h"
#include "services/functions/callable_functions.h"
#include "services/http/http_types.h"
#include "services/service_settings.h"

namespace services {

class HttpClient;
class LocalCallableFunctions;
class LocalCloudSave;
class LocalDatabase;

struct ServiceHubOptions {
    // Where the embedded stores live: "realtime.db", "cloudsave.db", "functions.log".
    std::filesystem::path dataFolder;
    // A JSON tree loaded into the embedded database while it is empty; empty: none.
    std::filesystem::path databaseSeedFile;
    RequestLimits limits;
};

// Every outside service the game talks to, each the hosted client when its address is in the settings
// and the embedded default otherwise, all answering through one main-thread queue. Add
// MainThreadQueueSubsystem(hub.Queue()) to the engine so callbacks run each frame.
class ServiceHub {
public:
    ServiceHub(ServiceSettings settings, ServiceHubOptions options);
    // Pending callbacks are dropped.
    ~ServiceHub();
    ServiceHub(const ServiceHub&) = delete;
    ServiceHub& operator=(const ServiceHub&) = delete;

    MainThreadQueue& Queue() { return queue_; }
    RealtimeDatabase& Database() { return *database_; }
    CallableFunctions& Functions() { return *functions_; }
    CloudSave& Cloud() { return *cloud_; }

    // The embedded ones, to register local handlers or seed content; null when the hosted service is used.
    LocalDatabase* LocalDb() { return localDatabase_; }
    LocalCallableFunctions* LocalFunctions() { return localFunctions_; }
    LocalCloudSave* LocalCloud() { return localCloud_; }

    const ServiceSettings& Settings() const { return settings_; }

private:
    ServiceSettings settings_;
    MainThreadQueue queue_;  // first in, last out: everything below posts into it
    std::unique_ptr<HttpClient> http_;
    std::unique_ptr<RealtimeDatabase> database_;
    std::unique_ptr<CallableFunctions> functions_;
    std::unique_ptr<CloudSave> cloud_;
    LocalDatabase* localDatabase_ = nullptr;
    LocalCallableFunctions* localFunctions_ = nullptr;
    LocalCloudSave* localCloud_ = nullptr;
};

}  // namespace services
