#pragma once

#include <map>
#include <string>

#include "engine/scene/behaviour.h"

// The long-lived record of the secret collectibles found: per level index a text of one character per
// secret, "1" found and "0" not, and the coins of finds not yet paid. Finds are kept in memory; the main
// menu pays the coins and stores the record ("LevelSecretCollectibles") when it opens. The first manager
// stays the instance; a later one is not used.
class SecretCollectibleManager : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static SecretCollectibleManager* Instance();

    // Secrets of all levels of both rounds, counted at the first frame.
    int TotalNumberOfSecrets() const { return totalNumberOfSecrets_; }
    // "1" characters over all stored texts, counted at the first frame and not raised by later finds.
    int SecretCollectiblesCollected() const { return secretCollectiblesCollected_; }
    int CoinsToBeRewarded = 0;

    bool IsCollectibleCollected(int indexOfCollectible, int level) const;
    void OnSecretCollectibleCollected(int lvlIndex, int index, int coinReward);
    // Pays the pending coins and stores the record, when something was found since the last save.
    void SaveSecretCollectibleData();
    int GetAmountOfSecretCollectiblesCollectedInLevel(int levelIndex) const;
    int GetTotalAmountOfSecretCollectiblsInLevel(int levelIndex) const;

    const std::map<int, std::string>& CollectedSecretCollectibleData() const {
        return collectedSecretCollectibleData;
    }
    bool ShouldSave() const { return shouldSave; }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ReadStoredData();

    std::map<int, std::string> collectedSecretCollectibleData;
    bool shouldSave = false;
    bool isInstance_ = false;
    int totalNumberOfSecrets_ = 0;
    int secretCollectiblesCollected_ = 0;
};
