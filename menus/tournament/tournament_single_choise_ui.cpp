/*
 * Fills in a tournament card whenever it is enabled, provided a tournament manager exists. The
 * manager decides between the join button and the unavailable object and whether the gem badge
 * shows, while the level data turns today's level into the theme of the title. Nothing here polls,
 * so a card that stays enabled keeps its look until a setter is called again.
 */
#include "menus/tournament/tournament_single_choise_ui.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"

#include <string>

#include "core/catalogues/level_data.h"
#include "core/progress/level_data_manager.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "menus/dialogs/confirmable.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/tournament/tournament_manager.h"

namespace {

using widgets::Show;

}  // namespace

void TournamentSingleChoiseUI::OnEnable() {
    // Without a manager the card keeps its present look; the button setter called alone would show
    // it as unavailable.
    if (TournamentManager::Instance() == nullptr) return;
    SetButtonsAccordingToTournamentAvailability();
    SetInfoAccordingToTournament();
}

void TournamentSingleChoiseUI::SetButtonsAccordingToTournamentAvailability() {
    const TournamentManager* manager = TournamentManager::Instance();
    // Both objects follow this one flag, so they are never asked to show together.
    const bool available = manager != nullptr && manager->IsTournamentAvailable();
    Show(TournamentJoinButton, available);
    Show(TournamentUnAvailable, !available);
}

void TournamentSingleChoiseUI::SetInfoAccordingToTournament() {
    const TournamentManager* manager = TournamentManager::Instance();
    if (manager == nullptr) return;
    const LevelDataManager* levels = LevelDataManager::Instance();
    // A missing level manager still gives a title, made from the name of Theme::Null.
    const Theme theme = levels != nullptr ? levels->GetTheme(manager->TodaysTournamentLevel()) : Theme::Null;
    if (engine::Text* name = TournamentName.Get()) name->text = std::string(ThemeName(theme)) + " Tournament";
    Show(DailyGemReward, manager->IsDailyTournamentWinRewardAvailable());
}

void TournamentSingleChoiseUI::OnUnavailableButtonPressed() {
    MainMenuUI* menu = MainMenuUI::Instance();
    if (menu == nullptr) return;
    auto unavailable = std::make_shared<CallBackConfirmable>();
    unavailable->headerText = "No Tournament Available";
    unavailable->descriptionText = "Check Internet Connection or try again later";
    unavailable->UseSprite = false;
    unavailable->UseResourceButton = false;
    // The pointer is moved into the call, so every setting has to be made before it.
    menu->ToggleConfirmWindow(std::move(unavailable), false);
}

void TournamentSingleChoiseUI::OnDailyRewardCollected() {
    // Hides the badge only; the next enable asks the manager again.
    Show(DailyGemReward, false);
}

REFLECT(TournamentSingleChoiseUI, FIELD(TournamentJoinButton), FIELD(TournamentUnAvailable),
        FIELD(DailyGemReward), FIELD(TournamentName), METHOD(OnUnavailableButtonPressed),
        METHOD(OnDailyRewardCollected));
