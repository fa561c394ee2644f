// The online services as the level runtime sees them (level/online_hooks.h), installed when this library
// is linked: the service clients are static, so they answer before any scene exists.
#include "level/online_hooks.h"
#include "online/cloudsave/playfab_login_manager.h"
#include "online/firebase_analytics.h"
#include "online/firebase_common.h"
#include "online/firebase_db.h"
#include "online/track_data_manager.h"

namespace {

// Forwards the level runtime's calls to the online classes and holds no state of its own, so a
// single instance serves the whole run. The level code depends only on the hook interface, not on
// these classes.
class OnlineForLevel : public LevelOnlineHooks {
public:
    void InitializeFirebase() override {
        if (!FirebaseCommon::IsInitialized()) FirebaseCommon::Initialize();
    }
    void GetAllSettingsFromFireBase() override { FirebaseDb::GetAllSettingsFromFireBase(); }
    void LoadGhostData() override {
        // Ghosts belong to an object that may not exist yet, unlike the static calls around it;
        // without one the request is simply skipped.
        if (TrackDataManager* ghosts = TrackDataManager::Instance()) ghosts->LoadGhostData();
    }
    void CheckIfAccountExist() override { PlayfabLoginManager::CheckIfAccountExist(); }

    void SetLevelStarted(const std::string& levelCode, bool isSecondRound) override {
        FirebaseAnalytics::SetLevelStarted(levelCode, isSecondRound);
    }
    void SetLevelFinished(const std::string& levelCode, bool isSecondRound) override {
        FirebaseAnalytics::SetLevelFinished(levelCode, isSecondRound);
    }
    void SetLevelFailed(const std::string& levelCode, bool isSecondRound) override {
        FirebaseAnalytics::SetLevelFailed(levelCode, isSecondRound);
    }
    void SetLevelSkipped(const std::string& levelCode, bool isSecondRound) override {
        FirebaseAnalytics::SetLevelSkipped(levelCode, isSecondRound);
    }
    void SetCheckPointReached(int levelIndex, int count, bool isSecondRound) override {
        FirebaseAnalytics::SetCheckPointReached(levelIndex, count, isSecondRound);
    }
    void SetTournamentLevelFinished(int level, int round, bool won) override {
        FirebaseAnalytics::SetTournamentLevelFinished(level, round, won);
    }
};

// The value is never read; its initialiser matters, because it runs during static initialisation
// and registers the hooks. The instance is a function-local static, so the pointer handed to Set
// stays valid after the lambda returns.
[[maybe_unused]] const bool kInstalled = [] {
    static OnlineForLevel online;
    LevelOnlineHooks::Set(&online);
    return true;
}();

}  // namespace
