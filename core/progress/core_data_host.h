#pragma once

#include "core/catalogues/game_data.h"
#include "core/catalogues/small_catalogues.h"
#include "core/progress/bike_data_manager.h"
#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "core/progress/level_progress_unlocks.h"
#include "core/store/local_data_manager.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/singleton.h"

#include <memory>
#include <vector>

// The scene component that brings up the core data when the app starts and drives it from the frame loop:
// the save store (loaded in Awake, so every other component can read it at its first frame), the level,
// item, bike and experience managers, the scene-wide game data and the small catalogues. It survives scene
// loads; a second host destroys its own object. A store whose file could not be read is not the store's
// Instance: the game then runs on defaults and keeps the file as it was.
class CoreDataHost : public engine::Behaviour {
public:
    static CoreDataHost* Instance() { return engine::Singleton<CoreDataHost>::Get(); }

    // Null when it could not be made at start-up.
    LocalDataManager* Store() { return store_.get(); }
    LevelDataManager* Levels() { return levels_.get(); }
    ItemDataManager* Items() { return items_.get(); }
    BikeDataManager* Bikes() { return bikes_.get(); }
    LevelExperienceManager* Experience() { return experience_.get(); }
    GameData* Data() { return gameData_.get(); }
    LevelProgressUnlocksSO& LevelProgressUnlocks() { return levelProgressUnlocks_; }
    const LevelThemeSO& Themes() const { return themes_; }
    const NotificationDataSO& Notifications() const { return notifications_; }
    const std::vector<IapInfo>& Products() const { return products_; }

protected:
    void Awake() override;
    void Start() override;
    // After every Update of the frame: the store's write scheduled in an earlier frame.
    void LateUpdate() override;
    // A pending write is carried out at once when the app goes to the background or quits.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void FlushPendingSave();

    std::unique_ptr<LocalDataManager> store_;
    std::unique_ptr<LevelDataManager> levels_;
    std::unique_ptr<ItemDataManager> items_;
    std::unique_ptr<BikeDataManager> bikes_;
    std::unique_ptr<LevelExperienceManager> experience_;
    std::unique_ptr<GameData> gameData_;
    LevelProgressUnlocksSO levelProgressUnlocks_;
    LevelThemeSO themes_;
    NotificationDataSO notifications_;
    std::vector<IapInfo> products_;
};
