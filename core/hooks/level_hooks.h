#pragma once

#include "core/helpers/hook_slot.h"

// What the core managers read of the level runtime (LevelController, GameUI, SecretCollectibleManager).
// The inert default stands in until the level runtime exists: not in test mode, not a versus level,
// no trick points and no secrets collected.
class LevelHooks : public HookSlot<LevelHooks> {
public:
    virtual ~LevelHooks() = default;

    // LevelController.DEBUG_TESTAUSTILA.
    virtual bool IsTestMode() const { return false; }
    // LevelController.IsVersusLevel.
    virtual bool IsVersusLevel() const { return false; }
    // GameUI exists; its trick-point total of the run (the last entry of GetGainedPointsDuringGame).
    virtual int GainedPointsTotal() const { return 0; }
    // SecretCollectibleManager exists.
    virtual bool HasSecretCollectibleManager() const { return false; }
    // Secrets collected over all levels, counted when the app started.
    virtual int SecretCollectiblesCollected() const { return 0; }
    virtual int CollectedSecretsInLevel(int /*levelIndex*/) const { return 0; }
    virtual int TotalSecretsInLevel(int /*levelIndex*/) const { return 0; }
};
