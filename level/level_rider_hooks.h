#pragma once

#include "bike/rider/rider_hooks.h"

// The level runtime and, through it, the menus as the rider models see them: whether a level is being
// played, and the main menu's gender switch and tournament opponent (LevelMenuHooks).
class LevelRiderHooks : public RiderHooks {
public:
    // Installs the one shared instance (idempotent).
    static void Install();

    bool HasMainMenu() const override;
    void SetGenderToggleButton() override;
    bool IsLevelRunning() const override;
    const TrackData* TournamentOpponentDrive() const override;
};
