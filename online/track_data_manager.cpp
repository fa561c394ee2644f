#include "online/track_data_manager.h"

#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "level/level_controller.h"

TrackDataManager* TrackDataManager::Instance() {
    return engine::Singleton<TrackDataManager>::Get();
}

void TrackDataManager::Awake() {
    engine::Singleton<TrackDataManager>::Set(this);
}

void TrackDataManager::OnDestroy() {
    engine::Singleton<TrackDataManager>::Release(this);
}

void TrackDataManager::Start() {
    ListenToLevelController();
}

// The level controller may start after this component; keep looking until it is there.
void TrackDataManager::Update() {
    if (!resetSubscription_) ListenToLevelController();
}

void TrackDataManager::ListenToLevelController() {
    if (LevelController* level = LevelController::Instance())
        resetSubscription_ = level->OnDataReset.SubscribeScoped([this] { OnDataReset(); });
}

void TrackDataManager::OnDataReset() {
    recording_ = TrackData{};
}

void TrackDataManager::SpawnGhost() {
    if (!pending_) return;
    pending_.reset();  // no ghost bike to drive it yet
}

void TrackDataManager::SetOpponentData(const TrackData& data) {
    pending_ = data;
    SpawnGhost();
}

REFLECT(TrackDataManager, METHOD(LoadGhostData), METHOD(SpawnGhost));
