/*
 * Decides when the cloud copy replaces the local progress and when it is overwritten. A frame
 * after Start it logs in; a login on the upload path comes back through SaveDataToPlayfab, one on
 * the restore path through Fetch. Fetch reads the cloud copy, restores it or keeps the local
 * progress, and may then upload. The restore-pending preference links the steps: while it is set,
 * saving goes through Fetch first.
 */
#include "online/cloudsave/playfab_manager.h"

#include <map>
#include <string>

#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/singleton.h"
#include "online/cloudsave/playfab_data_snapshot.h"
#include "online/cloudsave/playfab_login_manager.h"
#include "online/online_menu_hooks.h"
#include "online/services/online_services.h"
#include "services/cloudsave/cloud_save.h"
#include "services/service_hub.h"

namespace {

services::CloudSave& Cloud() {
    return OnlineServices::Start().Cloud();
}

// An absent key reads as not pending. Saved at once, so the next start does not repeat the
// restore.
void RestoreFinished() {
    engine::Preferences::DeleteKey(PlayfabLoginManager::kRestorePendingKey);
    engine::Preferences::Save();
}

}  // namespace

PlayfabManager* PlayfabManager::Instance() {
    return engine::Singleton<PlayfabManager>::Get();
}

// An instance that fails the claim keeps isActiveManager_ false, so Start does nothing for it and
// OnDestroy does not release the first one's claim.
void PlayfabManager::Awake() {
    if (!engine::Singleton<PlayfabManager>::Claim(this)) {
        engine::Log::Error("Please dont do this to me");
        return;
    }
    isActiveManager_ = true;
    engine::DontDestroyOnLoad(gameObject());
}

void PlayfabManager::OnDestroy() {
    if (isActiveManager_) engine::Singleton<PlayfabManager>::Release(this);
    isActiveManager_ = false;
}

void PlayfabManager::Start() {
    if (isActiveManager_) StartRoutine(LoginNextFrame());
}

engine::Routine PlayfabManager::LoginNextFrame() {
    co_await NextFrame();
    // A restore an earlier run could not finish goes first; it does not take a newer local progress back.
    if (PlayfabLoginManager::IsRestorePending() && !PlayfabLoginManager::IsLoggingIn()) {
        PlayfabLoginManager::LoginForRestore(PlayfabLoginManager::Restore::OnlyWithMoreProgress);
    } else {
        PlayfabLoginManager::Login();
    }
}

void PlayfabManager::SaveDataToPlayfab() {
    if (PlayfabLoginManager::IsRestorePending()) {
        Fetch(true, After::Upload);
        return;
    }
    Upload();
}

void PlayfabManager::GetDataFromPlayfab() {
    Fetch(false, After::Nothing);
}

void PlayfabManager::Upload() {
    PlayfabDataSnapshot snapshot;
    snapshot.InitializeFromLocalData();
    Cloud().UpdateUserData({{kDataKey, snapshot.GetJson()}}, [](const services::ServiceResult& result) {
        if (!result.Ok()) engine::Log::Error("ERROR: setData: " + result.Describe());
    });
}

void PlayfabManager::Fetch(bool onlyWithMoreProgress, After after) {
    // Without a cloud login this request is not kept: Login is tried instead, and its success
    // leads back through SaveDataToPlayfab.
    if (!Cloud().IsLoggedIn()) {
        PlayfabLoginManager::Login();
        return;
    }
    // The manager may be gone before the answer comes. The restore works without it; the upload is
    // then left out.
    engine::Ref<PlayfabManager> self(this);
    Cloud().GetUserData(
        {kDataKey}, [self, onlyWithMoreProgress, after](const services::UserDataResult& result) {
            PlayfabManager* manager = self.Get();
            if (!result.Ok()) {
                engine::Log::Error("ERROR: getData: " + result.Describe());
                return;  // a pending restore stays pending; nothing is uploaded over a copy not seen
            }
            const auto record = result.data.find(kDataKey);
            if (record == result.data.end()) {
                // "noData": nothing to restore, and nothing to protect.
                RestoreFinished();
                if (after == After::Upload && manager != nullptr) manager->Upload();
                return;
            }
            std::string why;
            const std::optional<PlayfabDataSnapshot> cloud =
                PlayfabDataSnapshot::FromCompressed(record->second.value, &why);
            if (!cloud) {
                engine::Log::Error("Exception parsing data: " + why);
                return;
            }
            // Read when the answer arrives, so progress made during the request counts.
            PlayfabDataSnapshot local;
            local.InitializeFromLocalData();
            // With onlyWithMoreProgress, 40 local stars against 45 in the cloud restore the cloud
            // copy; 45 against 40, or equal copies, keep the local one, which After::Upload then
            // sends. Without the flag the cloud copy wins in each of these cases.
            if (!onlyWithMoreProgress || local.HasLessProgressThan(*cloud)) {
                cloud->SetLocalData();
                if (OnlineMenuHooks& menu = OnlineMenuHooks::Current(); menu.HasMainMenu()) {
                    menu.UpdateResourcesUI();
                    menu.RefreshPlayerInformation();
                }
                // Comes after SetLocalData, so a run that ends in between tries the restore again.
                RestoreFinished();
                return;  // the cloud already holds what the device now holds
            }
            RestoreFinished();
            if (after == After::Upload && manager != nullptr) manager->Upload();
        });
}

REFLECT(PlayfabManager, METHOD(SaveDataToPlayfab), METHOD(GetDataFromPlayfab));
