#pragma once

#include <functional>
#include <string>

#include "core/helpers/hook_slot.h"

struct TrackData;

// What the level runtime asks of the menus: the main menu and its level map, the tournament screen and
// the loading screen. The inert default is a game without menus: no screen exists, so nothing opens,
// nothing is confirmed, the loading screen is never up and no tournament runs.
class LevelMenuHooks : public HookSlot<LevelMenuHooks> {
public:
    virtual ~LevelMenuHooks() = default;

    // MainMenuUI.Instance exists.
    virtual bool HasMainMenu() const { return false; }
    // The menu state Null: every menu screen hidden (a new player goes straight into a level).
    virtual void HideMainMenu() {}
    // Back from a level: the garage strip reselects its bike, the menu opens, then its pop-ups.
    virtual void RefreshSelectedBikeOnGarageOpened() {}
    virtual void OpenMainMenu(bool /*toLevels*/) {}
    virtual void HandlePopUpsAfterLevel() {}
    // The menu's confirmation window with a confirm button in the resource style; onConfirm runs on confirm.
    virtual void ToggleConfirmWindow(const std::string& /*headerText*/,
                                     const std::string& /*descriptionText*/,
                                     std::function<void()> /*onConfirm*/) {}
    // The level map: the button selected when it next opens, and the stars to show there.
    virtual void SelectLevelOnMap(int /*levelIndex*/) {}
    virtual void HighLightGainedStarsOnNextOpen(int /*nextLevelIndex*/, bool /*revealLevel*/) {}

    // The main menu's gender switch follows its customisation character (SetGenderToggleButton).
    virtual void SetGenderToggleButton() {}
    // TournamentScreenUI.CurrentTrackData: the opponent's drive, or null without one.
    virtual const TrackData* TournamentOpponentDrive() const { return nullptr; }

    // TournamentScreenUI: the running round, counted from 0 (0 without a screen), and giving up the race.
    virtual int TournamentRoundIndex() const { return 0; }
    virtual void OnTournamentLost(bool /*showAd*/) {}
    // The versus lobby after a race: its result, the menu reopening on it, and both riders' times.
    virtual void SetVersusLobbyResult(bool /*won*/) {}
    virtual void OpenVersusLobbyOnReturn() {}
    virtual void SetVersusLobbyTimes(const std::string& /*playerTime*/, const std::string& /*opponentTime*/) {
    }

    // LoadingScreenUI: its object is active (IsOn), and whether its consent dialog is open.
    virtual bool IsLoadingScreenOn() const { return false; }
    virtual bool IsGdprDialogOpen() const { return false; }
    // Shows or hides the loading screen; only a change of its active state is applied.
    virtual void SetLoadingScreenActive(bool /*isOn*/) {}
};
