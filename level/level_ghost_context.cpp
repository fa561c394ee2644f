/*
 * Answers a ghost replay's questions about the running level by forwarding each call to the level
 * controller or the level path. It keeps no state and looks both up again on each call, so it can
 * be installed before a level exists and stays usable across level changes. When the object asked
 * for is missing, the answer is neutral: null, false, zero or an empty value. Callers therefore
 * have to handle a null bike, root or spawn result.
 */
#include "level/level_ghost_context.h"

#include "core/catalogues/level_meta_data.h"
#include "level/goal.h"
#include "level/level_controller.h"
#include "level/level_path.h"

void LevelGhostContext::Install() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // pointer handed to Set stays valid and later calls pass the same one.
    static LevelGhostContext shared;
    GhostRunContext::Set(&shared);
}

BikeController* LevelGhostContext::PlayerBike() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr ? level->PlayerBike() : nullptr;
}

engine::SceneObject* LevelGhostContext::LevelRoot() const {
    // The pointer is not const here because MetaData() caches what it finds and so is a non-const
    // method.
    LevelController* level = LevelController::Instance();
    LevelMetaData* meta = level != nullptr ? level->MetaData() : nullptr;
    return meta != nullptr ? &meta->gameObject() : nullptr;
}

bool LevelGhostContext::IsVersusLevel() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->IsVersusLevel;
}

bool LevelGhostContext::IsRunning() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->GameState() == GameState::Running;
}

float LevelGhostContext::GameTime() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr ? level->GameTime() : 0.0f;
}

float LevelGhostContext::GhostGameTime() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr ? level->GhostGameTime() : 0.0f;
}

engine::SceneObject* LevelGhostContext::SpawnBike(engine::Vector3 position, engine::Quaternion rotation,
                                                  ::Bike bike) {
    LevelController* level = LevelController::Instance();
    // Bike::Null keeps the controller's meaning, the player's current bike, so a ghost with a
    // model of its own has to name it.
    return level != nullptr ? level->SpawnBike(position, rotation, bike) : nullptr;
}

void LevelGhostContext::SetGhost(GhostBikeController& ghost) {
    if (LevelController* level = LevelController::Instance()) level->SetGhost(ghost);
}

bool LevelGhostContext::ListenGhostFinish(GhostBikeController& ghost) {
    const LevelPath* path = LevelPath::Instance();
    ::Goal* goal = path != nullptr ? path->Goal() : nullptr;
    // False means nothing was registered, either because there is no path or because it has found
    // no goal yet; the caller may ask again later.
    if (goal == nullptr) return false;
    goal->StartToListenGhostFinish(ghost);
    return true;
}

bool LevelGhostContext::IsCurvedLevel() const {
    const LevelPath* path = LevelPath::Instance();
    return path != nullptr && path->IsCurvedLevel;
}

// pathIndex belongs to the caller, who passes the same variable again on the next call. On a level
// without curves it is left untouched and the angle keeps its default, since the position is then
// a plain blend from start to goal.
GhostPathPoint LevelGhostContext::PathPosition(float percentage01, int& pathIndex) {
    LevelPath* path = LevelPath::Instance();
    if (path == nullptr) return {};
    const ::PathPosition p = path->GetPathPosition(percentage01, pathIndex);
    return {p.Position, p.Angle};
}

// The handler stays connected only while the returned subscription is kept. Without a level
// controller the result is empty and the handler is dropped, so the caller would have to subscribe
// again.
engine::ScopedSubscription LevelGhostContext::OnRunReset(std::function<void()> handler) {
    LevelController* level = LevelController::Instance();
    return level != nullptr ? level->OnDataReset.SubscribeScoped(std::move(handler))
                            : engine::ScopedSubscription{};
}
