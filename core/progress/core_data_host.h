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
// loads; a second host destroys its own object.
class CoreDataHost : public engine::Behaviour {
public:
    static CoreDataHost* Instance() { return engine::Singleton<CoreDataHost>::Get(); }

    LocalDataManager& Store() { return *store_; }
    LevelDataManager& Levels() { return *levels_; }
    ItemDataManager& Items() { return *items_; }
    BikeDataManager& Bikes() { return *bikes_; }
    LevelExperienceManager& Experience() { return *experience_; }
    GameData& Data() { return *gameData_; }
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
