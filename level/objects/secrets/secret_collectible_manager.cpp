/*
 * Holds the found secrets in memory between a load at start and an explicit save. Pickups ask it
 * whether they were found and report new finds, which set a flag in the level's text and add to
 * the pending coins. Both stay unsaved behind one dirty flag until the save method moves them to
 * the local store together. Counts per level are taken from the texts on request, while the
 * overall totals are fixed by the load.
 */
#include "level/objects/secrets/secret_collectible_manager.h"

#include <algorithm>

#include "core/progress/level_data_manager.h"
#include "core/store/local_data_manager.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"

namespace {

int CountFound(const std::string& flags) {
    return static_cast<int>(std::count(flags.begin(), flags.end(), '1'));
}

int SecretsInLevel(int levelIndex) {
    const LevelDataManager* levels = LevelDataManager::Instance();
    return levels != nullptr && levelIndex >= 0 ? levels->GetAmountOfSecretCollectiblesInLevel(levelIndex)
                                                : 0;
}

}  // namespace

SecretCollectibleManager* SecretCollectibleManager::Instance() {
    return engine::Singleton<SecretCollectibleManager>::Get();
}

void SecretCollectibleManager::Awake() {
    isInstance_ = engine::Singleton<SecretCollectibleManager>::Claim(this);
}

void SecretCollectibleManager::OnDestroy() {
    engine::Singleton<SecretCollectibleManager>::Release(this);
}

void SecretCollectibleManager::Start() {
    // Only the manager that won the claim in Awake loads the record.
    if (isInstance_) ReadStoredData();
}

void SecretCollectibleManager::ReadStoredData() {
    const LocalDataManager* store = LocalDataManager::Instance();
    // A missing store and a store with nothing saved both give an empty record, which reads as no
    // secret found.
    collectedSecretCollectibleData =
        store != nullptr ? store->LevelSecretCollectibles().value_or(std::map<int, std::string>{})
                         : std::map<int, std::string>{};
    secretCollectiblesCollected_ = 0;
    for (const auto& [level, flags] : collectedSecretCollectibleData)
        secretCollectiblesCollected_ += CountFound(flags);
    const LevelDataManager* levels = LevelDataManager::Instance();
    totalNumberOfSecrets_ = levels != nullptr ? levels->GetTotalAmountOfSecretCollectibles() : 0;
}

bool SecretCollectibleManager::IsCollectibleCollected(int indexOfCollectible, int level) const {
    const auto it = collectedSecretCollectibleData.find(level);
    if (it == collectedSecretCollectibleData.end() || indexOfCollectible < 0) return false;
    const std::string& flags = it->second;
    // An index past the end of the text reads as not found, so a short text is valid: with "01",
    // index 1 is found and index 2 is not.
    return static_cast<std::size_t>(indexOfCollectible) < flags.size() &&
           flags[static_cast<std::size_t>(indexOfCollectible)] == '1';
}

void SecretCollectibleManager::OnSecretCollectibleCollected(int lvlIndex, int index, int coinReward) {
    if (index < 0) {
        engine::Log::Error("Secret collectible with a negative index " + std::to_string(index));
        return;
    }
    shouldSave = true;
    // The coins are added without looking at the flag, so a caller must report each find once; the
    // pickup's isCollected guards its trigger for this.
    CoinsToBeRewarded += coinReward;
    std::string& flags = collectedSecretCollectibleData[lvlIndex];
    const int count = SecretsInLevel(lvlIndex);
    // An index beyond the level's count is logged but still recorded below, so the find isn't
    // lost.
    if (index >= count) {
        engine::Log::Error("Secret collectible " + std::to_string(index) + " is beyond the " +
                           std::to_string(count) + " secrets of level " + std::to_string(lvlIndex));
    }
    // The stored text comes from the save file: it is lengthened to hold the index, never written past.
    const std::size_t length = static_cast<std::size_t>(std::max(count, index + 1));
    // With 3 secrets, a text of "1" and index 2, the length is 3: the text grows to "100" and then
    // becomes "101". A longer text is left at its length, so no flag is dropped.
    if (flags.size() < length) flags.resize(length, '0');
    flags[static_cast<std::size_t>(index)] = '1';
}

void SecretCollectibleManager::SaveSecretCollectibleData() {
    LocalDataManager* store = LocalDataManager::Instance();
    // Leaving before anything is cleared keeps the finds and coins pending when there is no store,
    // so a later call can still save them.
    if (!shouldSave || store == nullptr) return;
    shouldSave = false;
    store->SetCoins(store->Coins() + CoinsToBeRewarded);
    // Zeroed once added to the balance, so the next save doesn't pay the same finds again.
    CoinsToBeRewarded = 0;
    store->SetLevelSecretCollectibles(collectedSecretCollectibleData);
}

int SecretCollectibleManager::GetAmountOfSecretCollectiblesCollectedInLevel(int levelIndex) const {
    const auto it = collectedSecretCollectibleData.find(levelIndex);
    return it == collectedSecretCollectibleData.end() ? 0 : CountFound(it->second);
}

int SecretCollectibleManager::GetTotalAmountOfSecretCollectiblsInLevel(int levelIndex) const {
    return SecretsInLevel(levelIndex);
}

REFLECT(SecretCollectibleManager, FIELD(CoinsToBeRewarded), METHOD(SaveSecretCollectibleData));
