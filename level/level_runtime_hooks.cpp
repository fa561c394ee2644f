/*
 * Looks up the live singletons afresh on each call and turns a missing one into false or 0, so
 * callers need no null checks. Nothing is cached here, so the answers follow those objects as they
 * come and go.
 */
#include "level/level_runtime_hooks.h"

#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/objects/secrets/secret_collectible_manager.h"

bool LevelRuntimeHooks::IsTestMode() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->DEBUG_TESTAUSTILA;
}

bool LevelRuntimeHooks::IsVersusLevel() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->IsVersusLevel;
}

int LevelRuntimeHooks::GainedPointsTotal() const {
    const GameUI* ui = GameUI::Instance();
    if (ui == nullptr) return 0;
    const std::vector<int> points = ui->GetGainedPointsDuringGame();
    // The last entry is taken as the total, not the sum: 100, 250, 400 gives 400.
    return points.empty() ? 0 : points.back();
}

bool LevelRuntimeHooks::HasSecretCollectibleManager() const {
    return SecretCollectibleManager::Instance() != nullptr;
}

int LevelRuntimeHooks::SecretCollectiblesCollected() const {
    const SecretCollectibleManager* secrets = SecretCollectibleManager::Instance();
    return secrets != nullptr ? secrets->SecretCollectiblesCollected() : 0;
}

// A 0 can also mean there is no manager; HasSecretCollectibleManager tells the two apart.
int LevelRuntimeHooks::CollectedSecretsInLevel(int levelIndex) const {
    const SecretCollectibleManager* secrets = SecretCollectibleManager::Instance();
    return secrets != nullptr ? secrets->GetAmountOfSecretCollectiblesCollectedInLevel(levelIndex) : 0;
}

int LevelRuntimeHooks::TotalSecretsInLevel(int levelIndex) const {
    const SecretCollectibleManager* secrets = SecretCollectibleManager::Instance();
    return secrets != nullptr ? secrets->GetTotalAmountOfSecretCollectiblsInLevel(levelIndex) : 0;
}

void LevelRuntimeHooks::Install() {
    // A function-local static lives until the program exits, so the registered pointer stays valid
    // after Install returns.
    static LevelRuntimeHooks hooks;
    LevelHooks::Set(&hooks);
}
