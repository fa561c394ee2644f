#pragma once

#include "core/hooks/level_hooks.h"

// Answers the core managers' questions about the level runtime from the live level controller.
class LevelRuntimeHooks : public LevelHooks {
public:
    bool IsTestMode() const override;
    bool IsVersusLevel() const override;
    // The HUD's trick-point total of the run; 0 without a HUD.
    int GainedPointsTotal() const override;
    // From the live SecretCollectibleManager; 0 without one.
    bool HasSecretCollectibleManager() const override;
    int SecretCollectiblesCollected() const override;
    int CollectedSecretsInLevel(int levelIndex) const override;
    int TotalSecretsInLevel(int levelIndex) const override;

    // Installs the one shared instance (idempotent).
    static void Install();
};
