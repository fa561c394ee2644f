#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/cloudsave/cloud_save.h"

namespace services {

// Accounts by custom id and their user data, in SQLite. Synchronous and thread-safe.
class AccountStore {
public:
    // A file, created when missing, or ":memory:". A file that is not a database is moved aside as
    // "<file>.broken" and a new one made.
    explicit AccountStore(const std::string& file);
    ~AccountStore();
    AccountStore(const AccountStore&) = delete;
    AccountStore& operator=(const AccountStore&) = delete;

    bool IsOpen() const;

    // The account of `customId`; made (with a new 16-digit hex id) when missing and `create` is set,
    // else NotFound.
    CloudLoginResult Login(const std::string& customId, bool create);
    // Records under `keys`, or all of them when empty; missing keys are left out.
    UserDataResult GetUserData(const std::string& playerId, const std::vector<std::string>& keys);
    ServiceResult UpdateUserData(const std::string& playerId, const std::map<std::string, std::string>& data);

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The user data of one account, as a local server function sees it.
class LocalUserData {
public:
    LocalUserData(AccountStore& store, std::string playerId)
        : store_(store), playerId_(std::move(playerId)) {}

    const std::string& PlayerId() const { return playerId_; }
    std::optional<UserDataRecord> Get(const std::string& key);
    bool Set(const std::string& key, const std::string& value);

private:
    AccountStore& store_;
    std::string playerId_;
};

// A server function run on this machine: the parameter and the caller's user data in, the function
// result out. A handler that throws ends the call in FunctionError with the exception's text.
using LocalCloudFunction =
    std::function<nlohmann::json(const nlohmann::json& parameter, LocalUserData& data)>;

// Runs `function` (or reports "CloudScriptNotFound" when it is empty) for `playerId`.
FunctionResult RunLocalCloudFunction(const LocalCloudFunction& function, const nlohmann::json& parameter,
                                     AccountStore& store, const std::string& playerId);

}  // namespace services
