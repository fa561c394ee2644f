#include "core/progress/core_data_host.h"

#include "engine/base/log.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"

#include <exception>
#include <string>

void CoreDataHost::Awake() {
    if (!engine::Singleton<CoreDataHost>::Claim(this)) {
        engine::Destroy(gameObject());
        return;
    }
    engine::DontDestroyOnLoad(gameObject());
    // Whatever fails here (a damaged save, a damaged catalogue), the game starts: a missing manager is
    // skipped by everything that asks for it, and the others run on their defaults.
    try {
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
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Core data could not start, running on defaults: ") + e.what());
    }
}

void CoreDataHost::Start() {
    if (!engine::Singleton<CoreDataHost>::Is(this)) return;
    if (levels_) levels_->Start();
    if (items_) items_->Start();
    if (experience_) experience_->Start();
    if (bikes_) bikes_->Start();
}

void CoreDataHost::LateUpdate() {
    if (engine::Singleton<CoreDataHost>::Is(this) && store_) store_->OnFrameEnd(engine::Time::frameCount());
}

void CoreDataHost::FlushPendingSave() {
    if (engine::Singleton<CoreDataHost>::Is(this) && store_ && store_->IsSavePending())
        store_->FlushPendingSave();
}

void CoreDataHost::OnApplicationPause(bool paused) {
    if (paused) FlushPendingSave();
}

void CoreDataHost::OnApplicationQuit() {
    FlushPendingSave();
}

void CoreDataHost::OnDestroy() {
    if (!engine::Singleton<CoreDataHost>::Is(this)) return;
    FlushPendingSave();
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
