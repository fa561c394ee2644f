/*
 * Decides whether one secret pickup is still there to find, and turns the bike's touch into a
 * recorded find. The start check asks the manager's in-memory record, so that record must be
 * loaded by then. A touch marks the pickup taken, reports level, index and coins to the manager,
 * and only then plays the effects and refreshes the HUD.
 */
#include "level/objects/secrets/secret_collectible.h"

#include "engine/anim/animator.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/objects/level_effects.h"
#include "level/objects/object_helpers.h"
#include "level/objects/secrets/secret_collectible_manager.h"
#include "level/scene_controller.h"

engine::Vector3 SecretCollectible::Position() const {
    return transform().Position();
}

void SecretCollectible::Start() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr || level->DEBUG_TESTAUSTILA) return;
    const SecretCollectibleManager* manager = SecretCollectibleManager::Instance();
    // Here the index comes first and the level second, while the report of a find takes the level
    // first; both are ints, so the compiler won't catch a swap. Without a manager the pickup
    // counts as not found.
    isCollected = manager != nullptr && manager->IsCollectibleCollected(Index, level->LevelIndex());
    if (isCollected) gameObject().SetActive(false);
}

void SecretCollectible::OnTriggerEnter(engine::Collider& other) {
    if (isCollected || !level_objects::IsBike(other)) return;
    CollectCollectible();
}

void SecretCollectible::CollectCollectible() {
    // Set before anything else, so a further collider of the bike entering the trigger is turned
    // away in OnTriggerEnter.
    isCollected = true;
    if (engine::Animator* animator = CollectibleAnimator.Get()) animator->SetTrigger("Collect");
    const LevelController* level = LevelController::Instance();
    SecretCollectibleManager* manager = SecretCollectibleManager::Instance();
    if (SceneController::Instance() != nullptr && level != nullptr && manager != nullptr) {
        manager->OnSecretCollectibleCollected(level->LevelIndex(), Index, coinReward);
    }
    level_effects::CollectibleBurst(Position());
    level_effects::SecretCollectedSound();
    if (GameUI* hud = GameUI::Instance()) {
        hud->UpdateCurrentLevelSecretCollectibleText();
        hud->AnimateNewCollectedCollectible();
    }
}

void SecretCollectible::SetIndex(int index) {
    engine::Log::Info("setting index to: " + std::to_string(index));
    Index = index;
}

REFLECT(SecretCollectible, FIELD(Index), FIELD(CollectibleAnimator), FIELD(RewardText), FIELD(coinReward),
        METHOD(CollectCollectible));
