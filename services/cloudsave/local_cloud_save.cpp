/*
 * Serves the cloud-save calls from an embedded account store instead of a server. Each call does
 * its work at once, inside the Do method, and passes the finished result to Deliver along with the
 * caller's callback and cancel token. User data and functions work on the player id of
 * CurrentSession(), so they depend on an earlier login.
 */
#include "services/cloudsave/local_cloud_save.h"

#include <nlohmann/json.hpp>

#include "engine/base/log.h"

namespace services {

LocalCloudSave::LocalCloudSave(MainThreadQueue& queue, const std::filesystem::path& file)
    : CloudSave(queue), store_(std::make_unique<AccountStore>(file.string())) {
    // A failed open is only logged: the object is still built, and later calls still go to this
    // store.
    if (!store_->IsOpen()) engine::Log::Error("Local account store {} is unavailable", file.string());
}

LocalCloudSave::~LocalCloudSave() = default;

void LocalCloudSave::RegisterFunction(const std::string& name, LocalCloudFunction function) {
    // Registering a name again replaces its earlier handler.
    functions_[name] = std::move(function);
}

void LocalCloudSave::DoLogin(const std::string& customId, bool createAccount, LoginDone done,
                             CancelToken cancel) {
    CloudLoginResult result = store_->Login(customId, createAccount);
    // LoginDone also takes a session ticket. The store issues none, so this wrapper fits it to a
    // one-argument callback and passes an empty Secret.
    Deliver(CloudLoginCallback(
                [done = std::move(done)](const CloudLoginResult& outcome) { done(outcome, Secret()); }),
            std::move(result), std::move(cancel));
}

void LocalCloudSave::DoExecute(const std::string& name, const nlohmann::json& parameter,
                               FunctionCallback done, CancelToken cancel) {
    const auto function = functions_.find(name);
    // An unknown name goes in as an empty function, so both cases share one path to Deliver.
    FunctionResult result =
        RunLocalCloudFunction(function == functions_.end() ? LocalCloudFunction() : function->second,
                              parameter, *store_, CurrentSession().playerId);
    Deliver(std::move(done), std::move(result), std::move(cancel));
}

void LocalCloudSave::DoGetUserData(const std::vector<std::string>& keys, UserDataCallback done,
                                   CancelToken cancel) {
    Deliver(std::move(done), store_->GetUserData(CurrentSession().playerId, keys), std::move(cancel));
}

void LocalCloudSave::DoUpdateUserData(const std::map<std::string, std::string>& data, ServiceCallback done,
                                      CancelToken cancel) {
    Deliver(std::move(done), store_->UpdateUserData(CurrentSession().playerId, data), std::move(cancel));
}

}  // namespace services
