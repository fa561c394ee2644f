#include "online/track_data_manager.h"

#include "engine/scene/reflection.h"
#include "level/level_controller.h"

namespace {
engine::Ref<TrackDataManager>& InstanceSlot() {
    static engine::Ref<TrackDataManager> instance;
    return instance;
}
}  // namespace

TrackDataManager* TrackDataManager::Instance() {
    return InstanceSlot().Get();
}

void TrackDataManager::Awake() {
    InstanceSlot().Reset(this);
}

void TrackDataManager::OnDestroy() {
    if (InstanceSlot().Get() == this) InstanceSlot().Reset();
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
