#include "core/progress/core_data_host.h"

#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"

void CoreDataHost::Awake() {
    if (!engine::Singleton<CoreDataHost>::Claim(this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    store_ = std::make_unique<LocalDataManager>();
    levels_ = std::make_unique<LevelDataManager>();
    items_ = std::make_unique<ItemDataManager>();
    bikes_ = std::make_unique<BikeDataManager>();
    experience_ = std::make_unique<LevelExperienceManager>();
    gameData_ = std::make_unique<GameData>();
    levelProgressUnlocks_ = LevelProgressUnlocksSO::Load();
    themes_ = LevelThemeSO::Load();
    notifications_ = NotificationDataSO::Load();
    products_ = IapInfo::LoadAll();
}

void CoreDataHost::Start() {
    if (!engine::Singleton<CoreDataHost>::Is(this)) return;
    levels_->Start();
    items_->Start();
    experience_->Start();
    bikes_->Start();
}

void CoreDataHost::LateUpdate() {
    if (engine::Singleton<CoreDataHost>::Is(this)) store_->OnFrameEnd(engine::Time::frameCount());
}

void CoreDataHost::OnApplicationPause(bool paused) {
    if (paused && engine::Singleton<CoreDataHost>::Is(this) && store_->IsSavePending())
        store_->FlushPendingSave();
}

void CoreDataHost::OnApplicationQuit() {
    if (engine::Singleton<CoreDataHost>::Is(this) && store_->IsSavePending()) store_->FlushPendingSave();
}

void CoreDataHost::OnDestroy() {
    if (!engine::Singleton<CoreDataHost>::Is(this)) return;
    if (store_->IsSavePending()) store_->FlushPendingSave();
    // Dependants first: the managers read the store and each other through their Instance.
    bikes_.reset();
    experience_.reset();
    items_.reset();
    gameData_.reset();
    levels_.reset();
    store_.reset();
    engine::Singleton<CoreDataHost>::Set(nullptr);
}

REFLECT(CoreDataHost);
