#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "services/cloudsave/account_store.h"
#include "services/cloudsave/cloud_save.h"

namespace services {

// The embedded default: an account store in an SQLite file of the data folder. Server functions are the
// handlers registered here; a name without one ends in FunctionError "CloudScriptNotFound".
class LocalCloudSave : public CloudSave {
public:
    // ":memory:" keeps the accounts in memory only.
    LocalCloudSave(MainThreadQueue& queue, const std::filesystem::path& file);
    ~LocalCloudSave() override;

    void RegisterFunction(const std::string& name, LocalCloudFunction function);

    bool IsRemote() const override { return false; }

protected:
    void DoLogin(const std::string& customId, bool createAccount, LoginDone done,
                 CancelToken cancel) override;
    void DoExecute(const std::string& name, const nlohmann::json& parameter, FunctionCallback done,
                   CancelToken cancel) override;
    void DoGetUserData(const std::vector<std::string>& keys, UserDataCallback done,
                       CancelToken cancel) override;
    void DoUpdateUserData(const std::map<std::string, std::string>& data, ServiceCallback done,
                          CancelToken cancel) override;

private:
    std::unique_ptr<AccountStore> store_;
    std::map<std::string, LocalCloudFunction> functions_;
};

}  // namespace services
