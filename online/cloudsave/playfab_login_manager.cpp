/*
 * Runs the cloud login on two paths that share the login flags and the account id as static state.
 * Login asks ShouldLogin and, on success, has PlayfabManager save the progress;
 * CheckIfAccountExist first marks a restore as pending and, on success, has the manager fetch the
 * cloud copy. The pending mark is kept in the preferences, so it outlasts the run, while the flags
 * do not.
 */
#include "online/cloudsave/playfab_login_manager.h"

#include "core/hooks/level_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "online/cloudsave/playfab_manager.h"
#include "online/services/online_services.h"
#include "services/cloudsave/cloud_save.h"
#include "services/service_hub.h"

namespace {

services::CloudSave& Cloud() {
    return OnlineServices::Start().Cloud();
}

}  // namespace

// The account-settings test comes before the login flags, so the answer can be true while a login
// is running; Login therefore checks isLoggingIn_ itself.
bool PlayfabLoginManager::ShouldLogin() {
    if (PlayerPrefsHelper::PlayerHasAccessedAccountSettings()) return true;
    if (isLoggedIn_ || isLoggingIn_) return false;
    // A highest open level of 8 is not enough, 9 is.
    if (const LevelDataManager* levels = LevelDataManager::Instance();
        levels != nullptr && levels->GetHighestOpenLevelNumber() > 8)
        return true;
    const LocalDataManager* store = LocalDataManager::Instance();
    return store != nullptr && store->IapBought();
}

// A stored id wins over the device identifier; an empty one counts as none. Without a store the
// identifier is returned without being kept.
std::string PlayfabLoginManager::GetCusomID() {
    LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr) return LocalDataManager::DeviceIdentifier();
    const auto stored = store->GetData<std::optional<std::string>>("jjjjjsad", std::nullopt);
    if (stored && !stored->empty()) return *stored;
    const std::string id = LocalDataManager::DeviceIdentifier();
    store->SetPlayfabCustomID(id);
    return id;
}

void PlayfabLoginManager::Login() {
    if (LevelHooks::Current().IsTestMode() || !ShouldLogin()) return;
    if (isLoggingIn_) {
        engine::Log::Error("Login() called, but already logging in!!!");
        return;
    }
    LoginWithCustomID();
}

void PlayfabLoginManager::LoginWithCustomID() {
    // Raised before the request, so that the result of a callback arriving at once is not
    // overwritten.
    isLoggingIn_ = true;
    Cloud().LoginWithCustomId(GetCusomID(), true, [](const services::CloudLoginResult& result) {
        isLoggingIn_ = false;
        if (!result.Ok()) {
            isLoggedIn_ = false;
            engine::Log::Error("Cloud login failed: " + result.Describe());
            return;
        }
        isLoggedIn_ = true;
        playfabId_ = result.playerId;
        if (PlayfabManager* manager = PlayfabManager::Instance()) manager->SaveDataToPlayfab();
    });
}

void PlayfabLoginManager::CheckIfAccountExist() {
    // From here until it finishes, the cloud copy must not be replaced by this device's progress.
    engine::Preferences::SetInt(kRestorePendingKey, 1);
    // Saved before the request, so the mark is still there at the next start if the run ends
    // before the answer.
    engine::Preferences::Save();
    LoginForRestore(Restore::Always);
}

void PlayfabLoginManager::LoginForRestore(Restore rule) {
    isLoggingIn_ = true;
    Cloud().LoginWithCustomId(GetCusomID(), false, [rule](const services::CloudLoginResult& result) {
        isLoggingIn_ = false;
        // Failures other than NotFound keep the mark, so the next start tries again.
        if (!result.Ok()) {
            // No account for this device: nothing to restore, ever.
            if (result.status == services::ServiceStatus::NotFound) {
                engine::Preferences::DeleteKey(kRestorePendingKey);
            } else {
                engine::Log::Error("Cloud restore login failed: " + result.Describe());
            }
            return;
        }
        isLoggedIn_ = true;
        playfabId_ = result.playerId;
        // After CheckIfAccountExist the first argument is false, and a copy that reads replaces
        // the local progress even if it holds less.
        if (PlayfabManager* manager = PlayfabManager::Instance())
            manager->Fetch(rule == Restore::OnlyWithMoreProgress, PlayfabManager::After::Nothing);
    });
}

void PlayfabLoginManager::ForgetPlayfabID() {
    playfabId_.clear();
    if (LocalDataManager* store = LocalDataManager::Instance()) store->SetPlayfabCustomID(std::string());
    engine::Preferences::DeleteKey("EmailVerificationEmailAddress");
}

void PlayfabLoginManager::Logout(bool /*unused*/) {
    isLoggedIn_ = false;
    // Asks for the hub with Hub(), which can be null, and then skips the call.
    if (services::ServiceHub* hub = OnlineServices::Hub()) hub->Cloud().ForgetCredentials();
}

bool PlayfabLoginManager::IsRestorePending() {
    return engine::Preferences::GetInt(kRestorePendingKey, 0) == 1;
}

void PlayfabLoginManager::ResetForTests() {
    isLoggedIn_ = false;
    isLoggingIn_ = false;
    playfabId_.clear();
}
