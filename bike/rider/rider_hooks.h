#pragma once

#include "core/helpers/hook_slot.h"

struct TrackData;

// What the rider models ask of the floors above the bike: the main menu's gender switch, whether a level
// is being played, and the tournament screen's opponent drive. The inert default is a game without menus
// or levels: no menu, no level running, no opponent.
class RiderHooks : public HookSlot<RiderHooks> {
public:
    virtual ~RiderHooks() = default;

    // MainMenuUI.Instance exists.
    virtual bool HasMainMenu() const { return false; }
    // The menu's gender switch follows its customisation character.
    virtual void SetGenderToggleButton() {}
    // A level's game state is other than Null.
    virtual bool IsLevelRunning() const { return false; }
    // The drive of the tournament opponent shown in the menu, or null.
    virtual const TrackData* TournamentOpponentDrive() const { return nullptr; }
};
