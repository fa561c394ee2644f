// The menus as the level runtime sees them (level/menu_hooks.h), installed when this library is linked.
// Each call reaches whichever screen exists at that moment; a missing one does nothing.
#include <memory>

#include "engine/scene/scene_object.h"
#include "level/menu_hooks.h"
#include "menus/dialogs/confirmable.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/loading_screen_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/tournament/pvp_ui.h"
#include "menus/tournament/tournament_screen_ui.h"

namespace {

// The map is reached through the main menu, so without a menu callers get null, just as they do
// when the menu has no map.
LevelSelectionUI* LevelMap() {
    MainMenuUI* menu = MainMenuUI::Instance();
    return menu != nullptr ? menu->LevelSelection.Get() : nullptr;
}

class MenusForLevel : public LevelMenuHooks {
public:
    // While this is false, the calls that go through the menu or its level map have no effect.
    bool HasMainMenu() const override { return MainMenuUI::Instance() != nullptr; }
    void HideMainMenu() override {
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuState(MainMenuState::Null);
    }
    // The state is fixed to Garage here because the hook has no parameter for it.
    void RefreshSelectedBikeOnGarageOpened() override {
        if (MainMenuUI* menu = MainMenuUI::Instance())
            menu->RefreshSelectedBikeOnGarageOpened(MainMenuState::Garage);
    }
    void OpenMainMenu(bool toLevels) override {
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OpenMainMenu(toLevels);
    }
    void HandlePopUpsAfterLevel() override {
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->HandlePopUpsAfterLevel();
    }
    void ToggleConfirmWindow(const std::string& headerText, const std::string& descriptionText,
                             std::function<void()> onConfirm) override {
        MainMenuUI* menu = MainMenuUI::Instance();
        // With no menu the player is not asked, and onConfirm is dropped without being called.
        if (menu == nullptr) return;
        auto confirmable = std::make_shared<CallBackConfirmable>();
        confirmable->headerText = headerText;
        confirmable->descriptionText = descriptionText;
        confirmable->UseSprite = false;
        confirmable->UseResourceButton = true;
        // The callback moves into the confirmable and with it to the menu, so what it captures
        // must still be valid when the player answers later.
        confirmable->callBack = std::move(onConfirm);
        menu->ToggleConfirmWindow(std::move(confirmable), true);
    }
    void SelectLevelOnMap(int levelIndex) override {
        if (LevelSelectionUI* map = LevelMap()) map->SetSelectedIndex(levelIndex);
    }
    void HighLightGainedStarsOnNextOpen(int nextLevelIndex, bool revealLevel) override {
        if (LevelSelectionUI* map = LevelMap())
            map->HighLightGainedStarsOnNextOpen(nextLevelIndex, revealLevel);
    }
    void SetGenderToggleButton() override {
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetGenderToggleButton();
    }
    // Null when there is no tournament screen or it has no track data. Otherwise the pointer leads
    // to the data the screen holds, not to a copy made here, so it must not be used once that data
    // is replaced or gone.
    const TrackData* TournamentOpponentDrive() const override {
        const TournamentScreenUI* tournament = TournamentScreenUI::Instance();
        return tournament != nullptr && tournament->CurrentTrackData ? &*tournament->CurrentTrackData
                                                                     : nullptr;
    }
    // Falls back to 0, so the result alone does not tell a missing tournament screen from round
    // index 0.
    int TournamentRoundIndex() const override {
        const TournamentScreenUI* tournament = TournamentScreenUI::Instance();
        return tournament != nullptr ? tournament->currentRoundIndex : 0;
    }
    void OnTournamentLost(bool showAd) override {
        if (TournamentScreenUI* tournament = TournamentScreenUI::Instance())
            tournament->OnTournamentLost(showAd);
    }
    void SetVersusLobbyResult(bool won) override {
        if (PVPUI* lobby = PVPUI::Instance())
            lobby->SetPVPStateTo(won ? PVPUI::PVPUIState::Won : PVPUI::PVPUIState::Lost);
    }
    // Goes through the main menu and not through the lobby, so it does not need a lobby to exist
    // yet.
    void OpenVersusLobbyOnReturn() override {
        if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetOpenStateAfterLevel(MainMenuState::PvpScreen);
    }
    void SetVersusLobbyTimes(const std::string& playerTime, const std::string& opponentTime) override {
        if (PVPUI* lobby = PVPUI::Instance()) lobby->EnablePlayerTimes(playerTime, opponentTime, true);
    }
    // A missing loading screen counts as off, so a caller that waits for it to close is not held
    // up.
    bool IsLoadingScreenOn() const override {
        const LoadingScreenUI* loading = LoadingScreenUI::Instance();
        return loading != nullptr && loading->IsOn();
    }
    bool IsGdprDialogOpen() const override {
        const LoadingScreenUI* loading = LoadingScreenUI::Instance();
        return loading != nullptr && loading->IsGdprDialogOpen();
    }
    void SetLoadingScreenActive(bool isOn) override {
        LoadingScreenUI* loading = LoadingScreenUI::Instance();
        // Acts only on a real change, so asking twice for the same state does not switch the
        // object again.
        if (loading != nullptr && loading->gameObject().activeSelf() != isOn)
            loading->gameObject().SetActive(isOn);
    }
};

// Installed at load, as the component types register themselves: the menus answer from the first frame.
[[maybe_unused]] const bool kInstalled = [] {
    // Being static, the object lives on after this initialiser returns, so the pointer handed to
    // Set stays valid while the program runs.
    static MenusForLevel menus;
    LevelMenuHooks::Set(&menus);
    return true;
}();

}  // namespace
