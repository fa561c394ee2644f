/*
 * Shows one level-progress reward and claims it when OK or Equip is pressed.
 * OpenCongratulationsScreen must run first, because it stores the reward that Claim and
 * OnEquipPressed later use. Both buttons go through Claim, which claims the reward, starts the
 * hiding and updates the level map's rewards; Equip then also makes a bike the current one.
 */
#include "menus/rewards/congratulations_screen_ui.h"

#include <string>

#include "core/progress/bike_data_manager.h"
#include "engine/anim/animator.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "menus/garage/bike_customization_ui.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/widgets/animator_calls.h"

void CongratulationsScreenUI::OpenCongratulationsScreen(const LevelProgressUnlock& data) {
    ownLevelProgressData = data;
    const bool bike = data.RewardType == RewardType::Bike;
    if (engine::SceneObject* equip = EquipButton.Get()) equip->SetActive(bike);
    if (engine::Text* title = TitleText.Get()) title->text = bike ? "Bike Unlocked!" : "Chest Unlocked!";
    // UnlocksAfterLevel counts from 0: a stored 4 is shown as level 5.
    if (engine::Text* explain = ExplainText.Get())
        explain->text =
            "Congratulations for passing level " + std::to_string(data.UnlocksAfterLevel + 1) + "!";
}

void CongratulationsScreenUI::Claim() {
    LevelProgressUnlocksSO::Load().ClaimReward(ownLevelProgressData);
    AnimatorCalls::Trigger(OwnAnim.Get(), "Hide");
    if (gameObject().activeInHierarchy()) StartRoutine(HideAtEndOfFrame());
    MainMenuUI* menu = MainMenuUI::Instance();
    if (LevelSelectionUI* map = menu != nullptr ? menu->LevelSelection.Get() : nullptr)
        map->UpdateAllRewards();
}

// Waiting for the end of the frame keeps the object active while the rest of Claim and
// OnEquipPressed runs.
engine::Routine CongratulationsScreenUI::HideAtEndOfFrame() {
    co_await WaitEndOfFrame();
    gameObject().SetActive(false);
}

void CongratulationsScreenUI::OnOkPressed() {
    Claim();
}

void CongratulationsScreenUI::OnEquipPressed() {
    Claim();
    if (ownLevelProgressData.RewardType != RewardType::Bike) return;
    if (BikeDataManager* bikes = BikeDataManager::Instance())
        bikes->SetCurrentBike(static_cast<Bike>(ownLevelProgressData.idOfReward));
    MainMenuUI* menu = MainMenuUI::Instance();
    // idOfReward is used as the Bike value above and as the garage's index here, so the two must
    // be numbered alike.
    if (BikeCustomizationUI* garage = menu != nullptr ? menu->CustomizeBikeUI.Get() : nullptr)
        garage->SelectBikeWithIndex(ownLevelProgressData.idOfReward);
}

REFLECT(CongratulationsScreenUI, FIELD(TitleText), FIELD(ExplainText), FIELD(EquipButton), FIELD(OwnAnim),
        METHOD(OnOkPressed), METHOD(OnEquipPressed));
