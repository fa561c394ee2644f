// The level map's selection and level start, the star animation of a level just won, the reveal of the
// level it opened and the unlock of level-progress rewards.
#include <algorithm>

#include "core/progress/level_data_manager.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"
#include "menus/levelmap/level_button.h"
#include "menus/levelmap/level_map_widgets.h"
#include "menus/levelmap/level_selection_reward_single_ui.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/ad_manager.h"

// Starting a level takes two clicks: with level 3 selected, a click on 5 selects it and a second
// click on 5 loads it. While a reward waits to be shown, the second click does nothing.
void LevelSelectionUI::OnLevelButtonClicked(int index, LevelButton* clickedButton, bool useSlowScroll) {
    if (index != indexOfSelectedButton) {
        LevelButton* current = currentlySelectedButton.Get();
        // The clicked button is left out here so that it isn't deselected just before being
        // selected.
        if (current != nullptr && current != clickedButton) current->HighLightButton(false, false);
        if (clickedButton != nullptr) {
            clickedButton->HighLightButton(true, false);
            currentlySelectedButton.Reset(clickedButton);
        }
        SelectLevelWithIndex(index, useSlowScroll);
    } else if (!shouldOpenNewUnlock_) {
        LoadLevelWithCurrentIndex();
    }
}

// Shared by clicks and next/previous stepping. If no pooled button shows the level, the index
// still changes but currentlySelectedButton keeps its old value.
void LevelSelectionUI::SelectLevelWithIndex(int index, bool slow) {
    indexOfSelectedButton = index;
    if (LevelSelectionContinueInfoButton* info = LevelInfo.Get()) info->SetTextFieldsAccordingToLevel(index);
    for (const engine::Ref<LevelButton>& b : _buttons) {
        if (!b || b->UsedLevelData() == nullptr) continue;
        const bool shows = b->Index() == index;
        b->HighLightButton(shows, false);
        if (shows) currentlySelectedButton = b;
    }
    const LevelDataManager* levels = LevelDataManager::Instance();
    // Scrolling takes the level's order number, so the index is converted first.
    if (slow && levels != nullptr && levels->HasLevel(index))
        ScrollToAnchoredPositionWithLevelNum(levels->GetLevelOrderNumber(index));
    // The loop above covers only the normal buttons; this also clears the bonus row, sparing a
    // bonus button that was just clicked.
    ClearSelectionHighlights(index);
}

void LevelSelectionUI::ClearSelectionHighlights(int keptIndex) {
    for (const auto* list : {&_buttons, &_bonusButtons}) {
        for (const engine::Ref<LevelButton>& b : *list) {
            if (b && b->UsedLevelData() != nullptr && b->Index() != keptIndex)
                b->HighLightButton(false, false);
        }
    }
}

// A negative result means no level passes the filter in that direction, and the selection stays.
// The map is not scrolled here.
void LevelSelectionUI::SelectNextLevelWithFilter(LevelSelectFilter filter, bool isNext) {
    LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr || !levels->HasLevel(indexOfSelectedButton)) return;
    const int found = isNext ? levels->GetNextMainLevelIndexFromIndex(indexOfSelectedButton, filter)
                             : levels->GetPreviousMainLevelIndexFromIndex(indexOfSelectedButton, filter);
    if (found >= 0) SelectLevelWithIndex(found, false);
}

// Closes the menu and resumes the game before the load is requested. A negative index means
// nothing is selected, and nothing happens.
void LevelSelectionUI::LoadLevelWithCurrentIndex() {
    if (indexOfSelectedButton < 0) return;
    MainMenuUI* menu = MainMenuUI::Instance();
    if (menu != nullptr) {
        menu->SetMainMenuState(MainMenuState::Null);
        menu->ResetPlayerNotificaionQueue();
    }
    if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(true);
    LevelController* level = LevelController::Instance();
    if (level != nullptr) level->SetLevelIndex(indexOfSelectedButton);
    // The index is read back from the controller after being set, so the scene loaded matches the
    // level it holds. Without a controller the selected index is used directly.
    if (SceneController* scenes = SceneController::Instance())
        scenes->LoadLevel(level != nullptr ? level->LevelIndex() : indexOfSelectedButton);
    // Shown while the level loads; the loader holds the level back until it closes (at most 5 s).
    if (AdManager* ads = AdManager::Instance()) ads->TryToShowInterstitial();
}

// Drops a running reveal: with the time at -1 and the flag off, RevealStep skips both of its
// blocks. The level index is handed over here, but loading is left to LoadLevelWithCurrentIndex.
void LevelSelectionUI::OnStartLevelButtonPressed() {
    if (shouldOpenNewUnlock_ || indexOfSelectedButton < 0) return;
    levelButtonToReveal.Reset();
    revealingOnGoing = false;
    revealTimeLeft = -1.0f;
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->ResetPlayerNotificaionQueue();
    if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(true);
    if (LevelController* level = LevelController::Instance()) level->SetLevelIndex(indexOfSelectedButton);
}

void LevelSelectionUI::OnBackButtonPressed() {
    if (shouldOpenNewUnlock_) return;
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OpenMainMenu(false);
}

// Reads the current selection as the level just played, so it has to run before the selection
// moves on. It also has to run before the next level is unlocked, since a level already open is
// not marked for a reveal.
void LevelSelectionUI::HighLightGainedStarsOnNextOpen(int nextLevelIndex, bool revealLevel) {
    levelButtonIndexToShowStars = indexOfSelectedButton;
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (nextLevelIndex >= 0 && revealLevel && haveButtonsBeenCreated && levels != nullptr &&
        levels->IsLevelLocked(nextLevelIndex))
        levelButtonIndexToReveal = nextLevelIndex;
}

void LevelSelectionUI::StartPendingStarAnimation() {
    if (levelButtonIndexToShowStars < 0) return;
    const int played = levelButtonIndexToShowStars;
    // A bonus level just won shows its stars on its own row.
    LevelButton* button = ButtonShowing(played);
    if (button == nullptr) button = BonusButtonShowing(played);
    // The index stays pending when no pooled button shows the level, so a later call can try
    // again.
    if (button == nullptr) return;
    // Stored before the start because StartStarReveal may report its end at once, and that report
    // clears this reference.
    levelButtonToShowStars.Reset(button);
    button->StartStarReveal();
}

// Second stage after the stars: clears the pending star index, reveals the played level's bonus
// level if it has one, then starts the fade of the next level's lock.
void LevelSelectionUI::LevelButtonStarGainHighlightingFinished() {
    const LevelDataManager* levels = LevelDataManager::Instance();
    const int played = levelButtonIndexToShowStars;
    const int bonusIndex = levels != nullptr && played >= 0 && levels->HasLevel(played)
                               ? levels->GetIndexOfBonusLevel(played)
                               : -1;
    levelButtonIndexToShowStars = -1;
    levelButtonToShowStars.Reset();
    // Looked up only now, since pooled buttons may have changed levels. If none shows the level,
    // no fade starts.
    levelButtonToReveal.Reset(levelButtonIndexToReveal >= 0 ? ButtonShowing(levelButtonIndexToReveal)
                                                            : nullptr);
    if (bonusIndex >= 0) {
        if (LevelButton* bonus = BonusButtonShowing(bonusIndex)) {
            // The lock is refreshed first so that the bonus button appears in its current state.
            bonus->SetLockedStatus(false);
            if (!bonus->gameObject().activeSelf()) bonus->gameObject().SetActive(true);
            bonus->RevealBonusLevel();
        }
    }
    if (levelButtonIndexToReveal >= 0 && levelButtonToReveal) {
        revealingOnGoing = true;
        revealTimeLeft = revealSpeed;
    }
}

void LevelSelectionUI::RevealStep() {
    if (revealTimeLeft > 0.0f) {
        revealTimeLeft -= engine::Time::deltaTime();
        if (LevelButton* button = levelButtonToReveal.Get())
            button->RevealLevelSlowly(
                RevealAnimationCurve.Evaluate(std::max(revealTimeLeft, 0.0f) / revealSpeed));
    }
    // The flag makes the finish run once; afterwards the time rests at -1 and later steps do
    // nothing.
    if (revealTimeLeft <= 0.0f && revealingOnGoing) {
        revealTimeLeft = -1.0f;
        revealingOnGoing = false;
        if (LevelButton* button = levelButtonToReveal.Get()) {
            // Refreshes IsLocked, without which the highlight on the next line would be refused.
            button->UpdateButton(false);
            button->HighLightButtonAfterUnlock(true);
            currentlySelectedButton.Reset(button);
        }
        levelButtonToReveal.Reset();
        levelButtonIndexToReveal = -1;
    }
}

// A found reward sets shouldOpenNewUnlock_, which blocks starting a level and going back until
// OnNewUnlockAnimationFinished clears it. The reward is copied, so the pointer is not needed
// later.
void LevelSelectionUI::IsNewUnlockAvailable() {
    const LevelProgressUnlock* reward = LevelProgressUnlockSO.GetAndClaimUnlockedRewardIfExists();
    if (reward == nullptr) return;
    nextLevelProgressUnlock = *reward;
    hasNextLevelProgressUnlock_ = true;
    shouldOpenNewUnlock_ = true;
    for (const engine::Ref<LevelSeletionRewardSingleUI>& marker : _listOfRewards) {
        // The first marker that accepts the reward ends the search, and the blocking flag stays
        // set while its animation plays.
        if (marker && marker->StartUnlockAnimationIfCorrectReward(nextLevelProgressUnlock)) return;
    }
    // A reward without a marker on the map has no animation to wait for: it opens at once rather than
    // holding the map's buttons for the rest of the run.
    OnNewUnlockAnimationFinished();
}

void LevelSelectionUI::OnNewUnlockAnimationFinished() {
    if (!hasNextLevelProgressUnlock_ || !shouldOpenNewUnlock_) return;
    // Cleared before the screen opens, so a repeated call does nothing and the map's buttons work
    // again even without a menu.
    shouldOpenNewUnlock_ = false;
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OpenCongratulationsScreen(nextLevelProgressUnlock);
}

// Has each marker update its claimed state; empty references are skipped.
void LevelSelectionUI::UpdateAllRewards() {
    for (const engine::Ref<LevelSeletionRewardSingleUI>& marker : _listOfRewards) {
        if (marker) marker->SetIsClaimed();
    }
}

REFLECT(LevelSelectionUI, FIELD(DistanceBetweenLevelButtons), FIELD(levelButtonTemplate),
        FIELD(levelButtonBonusTemplate), FIELD(ChestRewardTemplate), FIELD(BikeRewardTemplate),
        FIELD(normalLevelParent), FIELD(bonusLevelParent), FIELD(rewardParent), FIELD(BikeUnlockTeaser),
        FIELD(BikeUnlockTeaserCanvasGroup), FIELD(LevelInfo), FIELD(revealSpeed), FIELD(RevealAnimationCurve),
        FIELD(poolSize), FIELD(levelButtonYDifference), FIELD(startOfRectOffset), FIELD(heightOfButton),
        FIELD(indexOfSelectedButton), METHOD(OnScrollDone), METHOD(OnStartLevelButtonPressed),
        METHOD(OnBackButtonPressed), METHOD(LoadLevelWithCurrentIndex), METHOD(UpdateAllRewards),
        METHOD(IsNewUnlockAvailable), METHOD(OnSideBarGearPressed), METHOD(OnSideBarShopPressed),
        METHOD(OnSideBarBikePressed), METHOD(ScrollToAnchoredPositionWithLevelNum));
