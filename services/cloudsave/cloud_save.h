#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "services/core/cancel_token.h"
#include "services/core/main_thread_queue.h"
#include "services/core/post_result.h"
#include "services/core/secret.h"
#include "services/core/service_status.h"
#include "services/functions/callable_functions.h"

namespace services {

struct CloudLoginResult : ServiceResult {
    std::string playerId;
    bool newlyCreated = false;
};

struct UserDataRecord {
    std::string value;
    // UTC, "2024-02-01T12:30:00.000Z".
    std::string lastUpdated;
};

struct UserDataResult : ServiceResult {
    std::map<std::string, UserDataRecord> data;
};

using CloudLoginCallback = std::function<void(const CloudLoginResult&)>;
using UserDataCallback = std::function<void(const UserDataResult&)>;

// Accounts found by a custom id, the title's server functions and per-account user data. Main thread
// only; every call ends in exactly one callback from the main-thread queue. The session lives in memory
// only, and its ticket is never logged.
class CloudSave {
public:
    virtual ~CloudSave() = default;
    CloudSave(const CloudSave&) = delete;
    CloudSave& operator=(const CloudSave&) = delete;

    // Logs in as the account of `customId` (1..100 bytes, no control characters). With createAccount a
    // missing account is made; without it a missing account ends in NotFound. A failed login leaves the
    // session as it was.
    CancelToken LoginWithCustomId(std::string_view customId, bool createAccount,
                                  CloudLoginCallback done = {});
    // Runs the title's server function `name` ([0-9A-Za-z_-]) for the logged-in account, with no
    // play-stream event; NotLoggedIn without a session. A function that reports an error ends in
    // FunctionError; one that returns nothing succeeds with a null result.
    CancelToken ExecuteFunction(std::string_view name, const nlohmann::json& parameter,
                                FunctionCallback done = {});
    // The account's user data under `keys` (all of it when empty); keys are [0-9A-Za-z_-].
    CancelToken GetUserData(const std::vector<std::string>& keys, UserDataCallback done = {});
    // Sets text values (valid UTF-8, at most 1 MB each) under their keys.
    CancelToken UpdateUserData(const std::map<std::string, std::string>& data, ServiceCallback done = {});

    bool IsLoggedIn() const { return session_->loggedIn; }
    // The account's id from the last successful login; empty when logged out.
    const std::string& PlayerId() const { return session_->playerId; }
    // Drops the session; a login still under way will not set one.
    void ForgetCredentials();

    virtual bool IsRemote() const = 0;

protected:
    struct Session {
        bool loggedIn = false;
        std::string playerId;
        Secret ticket;
        std::uint64_t generation = 0;
    };
    // Called on the main thread with the outcome and, on success, the session ticket.
    using LoginDone = std::function<void(CloudLoginResult result, Secret ticket)>;

    explicit CloudSave(MainThreadQueue& queue) : queue_(queue), session_(std::make_shared<Session>()) {}

    virtual void DoLogin(const std::string& customId, bool createAccount, LoginDone done,
                         CancelToken cancel) = 0;
    virtual void DoExecute(const std::string& name, const nlohmann::json& parameter, FunctionCallback done,
                           CancelToken cancel) = 0;
    virtual void DoGetUserData(const std::vector<std::string>& keys, UserDataCallback done,
                               CancelToken cancel) = 0;
    virtual void DoUpdateUserData(const std::map<std::string, std::string>& data, ServiceCallback done,
                                  CancelToken cancel) = 0;

    const Session& CurrentSession() const { return *session_; }
    MainThreadQueue& Queue() const { return queue_; }

    // Queues `result` for `done`, or Cancelled when `cancel` is set by the time it runs.
    template <class Result, class Callback>
    void Deliver(Callback done, Result result, CancelToken cancel) const {
        PostResult(queue_, std::move(done), std::move(result), std::move(cancel));
    }

private:
    MainThreadQueue& queue_;
    std::shared_ptr<Session> session_;
};

// Limits on what the account store keeps.
inline constexpr std::size_t kMaxCustomIdBytes = 100;
inline constexpr std::size_t kMaxUserDataValueBytes = 1024 * 1024;

}  // namespace services
