/*
 * Checks arguments and session before handing a call to the Do methods of the derived class.
 * Refusals go through Deliver and the queue, so the callback does not run inside the call itself.
 * The session is shared with pending login callbacks, and its generation number tells them whether
 * they still count.
 */
#include "services/cloudsave/cloud_save.h"

#include <nlohmann/json.hpp>

#include "services/core/text_safety.h"

namespace services {

CancelToken CloudSave::LoginWithCustomId(std::string_view customId, bool createAccount,
                                         CloudLoginCallback done) {
    CancelToken cancel;
    // The limit is in bytes: 100 bytes hold 50 two-byte characters. A refused id leaves the
    // generation alone, so a login under way still counts.
    if (customId.empty() || customId.size() > kMaxCustomIdBytes || HasControlCharacters(customId) ||
        !IsValidUtf8(customId)) {
        Deliver(std::move(done),
                MakeError<CloudLoginResult>(ServiceStatus::InvalidArgument, "invalid custom id"), cancel);
        return cancel;
    }
    // If login 1 answers after login 2 has started, 1 no longer equals 2 and the session stays
    // untouched.
    const std::uint64_t generation = ++session_->generation;
    // Captures the session pointer rather than this, so a late answer does not touch a destroyed
    // CloudSave.
    DoLogin(
        std::string(customId), createAccount,
        [session = session_, generation, done = std::move(done)](CloudLoginResult result, Secret ticket) {
            // Only the newest login sets the session, and none after ForgetCredentials.
            if (result.Ok() && session->generation == generation) {
                session->loggedIn = true;
                session->playerId = result.playerId;
                session->ticket = std::move(ticket);
            }
            // Runs after the session is set, so the callback can use it, and also for a login that
            // was overtaken.
            if (done) done(result);
        },
        cancel);
    return cancel;
}

CancelToken CloudSave::ExecuteFunction(std::string_view name, const nlohmann::json& parameter,
                                       FunctionCallback done) {
    CancelToken cancel;
    if (!IsPlainName(name)) {
        Deliver(std::move(done),
                MakeError<FunctionResult>(ServiceStatus::InvalidArgument, "invalid function name"), cancel);
    } else if (!session_->loggedIn) {
        Deliver(std::move(done), MakeError<FunctionResult>(ServiceStatus::NotLoggedIn, "not logged in"),
                cancel);
    } else {
        DoExecute(std::string(name), parameter, std::move(done), cancel);
    }
    return cancel;
}

CancelToken CloudSave::GetUserData(const std::vector<std::string>& keys, UserDataCallback done) {
    CancelToken cancel;
    // One bad key refuses the whole request; an empty list passes and asks for everything.
    for (const std::string& key : keys) {
        if (!IsPlainName(key)) {
            Deliver(std::move(done), MakeError<UserDataResult>(ServiceStatus::InvalidArgument, "invalid key"),
                    cancel);
            return cancel;
        }
    }
    if (!session_->loggedIn) {
        Deliver(std::move(done), MakeError<UserDataResult>(ServiceStatus::NotLoggedIn, "not logged in"),
                cancel);
    } else {
        DoGetUserData(keys, std::move(done), cancel);
    }
    return cancel;
}

CancelToken CloudSave::UpdateUserData(const std::map<std::string, std::string>& data, ServiceCallback done) {
    CancelToken cancel;
    // All entries are checked before any is sent, so a bad one cannot leave half an update. A
    // value of exactly 1048576 bytes still passes.
    for (const auto& [key, value] : data) {
        if (!IsPlainName(key) || value.size() > kMaxUserDataValueBytes || !IsValidUtf8(value)) {
            Deliver(std::move(done), MakeError(ServiceStatus::InvalidArgument, "invalid key or value"),
                    cancel);
            return cancel;
        }
    }
    if (!session_->loggedIn) {
        Deliver(std::move(done), MakeError(ServiceStatus::NotLoggedIn, "not logged in"), cancel);
    } else {
        DoUpdateUserData(data, std::move(done), cancel);
    }
    return cancel;
}

void CloudSave::ForgetCredentials() {
    // Without this step a login still under way would match and log the account in again.
    ++session_->generation;
    session_->loggedIn = false;
    session_->playerId.clear();
    session_->ticket = Secret();
}

}  // namespace services
