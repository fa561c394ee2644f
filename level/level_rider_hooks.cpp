/*
 * Passes the rider models' questions on to the current menu hooks or the live level controller,
 * and keeps no state of its own.
 */
#include "level/level_rider_hooks.h"

#include "level/level_controller.h"
#include "level/menu_hooks.h"

void LevelRiderHooks::Install() {
    static LevelRiderHooks shared;
    RiderHooks::Set(&shared);
}

bool LevelRiderHooks::HasMainMenu() const {
    return LevelMenuHooks::Current().HasMainMenu();
}

void LevelRiderHooks::SetGenderToggleButton() {
    LevelMenuHooks::Current().SetGenderToggleButton();
}

// A level counts as running in every state but Null, so a run at GameOver still does.
bool LevelRiderHooks::IsLevelRunning() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->GameState() != GameState::Null;
}

const TrackData* LevelRiderHooks::TournamentOpponentDrive() const {
    return LevelMenuHooks::Current().TournamentOpponentDrive();
}
