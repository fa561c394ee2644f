// The level map of the shipped menu scene over test levels: layout, the pool of buttons while scrolling,
// selection and start, the pending reward unlock, the star animation and reveal after a win.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/dev/dev_mode.h"
#include "core/progress/level_progress_unlocks.h"
#include "engine/base/log.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "menus/levelmap/level_button.h"
#include "menus/levelmap/level_map_widgets.h"
#include "menus/levelmap/level_selection_reward_single_ui.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/rewards/congratulations_screen_ui.h"
#include "tests/menus/menu_scene_fixture.h"

namespace {

class LevelMapTest : public MenuSceneFixture {
protected:
    // Opens the map (as the menu's Continue does) and lets it build and place its pool.
    void OpenMap() {
        menu->SetMainMenuState(MainMenuState::Levels);
        Frames(3);
        map = menu->LevelSelection.Get();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(map->HaveButtonsBeenCreated());
    }
    float ExpectedX(int order) const {
        const LevelProgressUnlocksSO rewards = LevelProgressUnlocksSO::Load();
        return map->startOfRectOffset + map->SizeOfButton() * static_cast<float>(order) + 20.0f +
               static_cast<float>(rewards.GetTotalPixelsNeededUntilLevel(order, LevelSelectFilter::NoFilter));
    }
    // Order numbers of the pooled normal buttons, left to right; every one placed where its level belongs.
    std::vector<int> PooledOrders() {
        std::vector<int> out;
        for (const auto& b : map->GetAllLevelButtons()) {
            const LevelData* level = b->UsedLevelData();
            if (level == nullptr) continue;
            out.push_back(level->OrderNumber);
            const auto* rect = dynamic_cast<const engine::RectTransform*>(&b->transform());
            EXPECT_FLOAT_EQ(rect->AnchoredPosition().x, ExpectedX(level->OrderNumber)) << level->OrderNumber;
            EXPECT_FLOAT_EQ(rect->AnchoredPosition().y, map->levelButtonYDifference);
        }
        return out;
    }
    int LevelButtonsUnder(const char* parent) {
        return static_cast<int>(FindAny(parent)->GetComponentsInChildren<LevelButton>(true).size());
    }
    void ScrollContentTo(float x) {
        engine::RectTransform* content = map->Content();
        content->SetAnchoredPosition({x, 0.0f});
        Frames(2);  // the scroll view reports the move, the map recycles
    }
    int LitStars(const LevelButton& button) {
        int lit = 0;
        for (const auto& star : button.StarObjects)
            lit += star && star->activeSelf() ? 1 : 0;
        return lit;
    }

    LevelSelectionUI* map = nullptr;
};

TEST_F(LevelMapTest, ThirtyLevelsShareTenButtonsThatFollowTheScroll) {
    OpenMenu(MenuTestLevels(30));
    OpenMap();
    const LevelProgressUnlocksSO rewards = LevelProgressUnlocksSO::Load();
    EXPECT_EQ(map->HorizontalLevelCount(), 30);
    EXPECT_EQ(map->AnchoredPositions().size(), 30u);
    EXPECT_FLOAT_EQ(
        map->Content()->Size().x,
        map->SizeOfButton() * 30 + map->startOfRectOffset +
            static_cast<float>(rewards.GetTotalAdditionOfScrollRectFromRewards(LevelSelectFilter::NoFilter)));
    EXPECT_EQ(LevelButtonsUnder("NormalLevels"), 10);
    EXPECT_EQ(LevelButtonsUnder("BonusLevels"), 10);
    EXPECT_EQ(map->Rewards().size(), rewards.LevelProgressUnlocks.size()) << "one marker per reward";
    const std::vector<int> start = PooledOrders();
    ASSERT_EQ(start.size(), 10u);
    EXPECT_EQ(start.front(), 0) << "the recycling brought the first level in";

    // Dragging to the far end and back: the pool stays ten buttons, contiguous, covering what is on screen.
    std::set<int> seen;
    for (float x = map->Content()->AnchoredPosition().x; x > -map->Content()->Size().x / 2 + 700;
         x -= 90.0f) {
        ScrollContentTo(x);
        const std::vector<int> orders = PooledOrders();
        ASSERT_EQ(orders.size(), 10u);
        for (std::size_t i = 1; i < orders.size(); ++i)
            ASSERT_EQ(orders[i], orders[i - 1] + 1) << "at content x " << x;
        seen.insert(orders.begin(), orders.end());
    }
    EXPECT_EQ(PooledOrders().back(), 29);
    EXPECT_EQ(seen.size(), 30u) << "every level was shown on the way";
    ScrollContentTo(map->Content()->Size().x / 2 - 400.0f);
    EXPECT_EQ(PooledOrders().front(), 0);
    EXPECT_EQ(LevelButtonsUnder("NormalLevels"), 10) << "recycling makes and destroys nothing";
}

TEST_F(LevelMapTest, AClickSelectsAndScrollsInAQuarterSecondAndASecondClickStarts) {
    OpenMenu(MenuTestLevels(30));
    levels->UnlockAllLevels();
    store->SetLevelProgressRewardsClaimed(std::map<int, bool>{{0, true}, {1, true}, {2, true}});
    OpenMap();
    LevelButton* target = map->ButtonShowing(104);
    ASSERT_NE(target, nullptr);
    Click(target->gameObject());
    EXPECT_EQ(map->indexOfSelectedButton, 104);
    EXPECT_EQ(map->CurrentlySelectedButton(), target);
    EXPECT_TRUE(target->GleamParent->activeSelf());
    const float goal = map->Content()->Size().x / 2 - map->AnchoredPositions().at(3).x;
    Seconds(0.25f);
    EXPECT_FLOAT_EQ(map->Content()->AnchoredPosition().x, goal);
    EXPECT_FALSE(map->IsScrolling());
    EXPECT_EQ(menu->CurrentState(), MainMenuState::Levels);
    Click(target->gameObject());
    EXPECT_EQ(menu->CurrentState(), MainMenuState::Null) << "the second click starts the level";
}

TEST_F(LevelMapTest, FewerLevelsThanButtonsLayOutFromTheFirstAndAnUnknownPlaceIsOnlyLogged) {
    OpenMenu(MenuTestLevels(3));
    OpenMap();
    EXPECT_EQ(PooledOrders(), (std::vector<int>{0, 1, 2}));
    Frames(60);  // the scroll view settles the short row inside its bounds
    const float before = map->Content()->AnchoredPosition().x;
    engine::LogCapture log;
    map->ScrollToAnchoredPositionWithLevelNum(12);
    EXPECT_FALSE(map->IsScrolling());
    EXPECT_FLOAT_EQ(map->Content()->AnchoredPosition().x, before);
    EXPECT_EQ(log.Count("no place for level number 12"), 1u);
}

// The first reward (after level 2) is due once level 2 has stars: its marker plays its animation, and
// until that ends the map's back, its start and a second click on the selection do nothing.
TEST_F(LevelMapTest, APendingRewardHoldsTheMapUntilItsMarkerHasPlayed) {
    OpenMenu(MenuTestLevels(30));
    levels->SetStarsFromLevel(101, 3);
    levels->SetStarsFromLevel(102, 2);
    OpenMap();
    ASSERT_TRUE(map->ShouldOpenNewUnlock());
    const int selected = map->indexOfSelectedButton;
    map->OnBackButtonPressed();
    map->OnStartLevelButtonPressed();
    map->OnLevelButtonClicked(selected, map->CurrentlySelectedButton(), true);
    EXPECT_EQ(menu->CurrentState(), MainMenuState::Levels);
    CongratulationsScreenUI* congratulations = menu->CongratulationsScreen.Get();
    EXPECT_FALSE(congratulations->gameObject().activeSelf());

    Seconds(1.2f);  // the marker's unlock animation
    EXPECT_FALSE(map->ShouldOpenNewUnlock());
    ASSERT_TRUE(congratulations->gameObject().activeSelf());
    EXPECT_EQ(congratulations->Shown().RewardID, 0);
    Click("CongratulationsOk");
    EXPECT_TRUE(LevelProgressUnlocksSO::Load().IsRewardClaimed(congratulations->Shown()));
    EXPECT_FALSE(congratulations->gameObject().activeSelf());
    const LevelSeletionRewardSingleUI& marker = *map->Rewards().front();
    EXPECT_TRUE(marker.EnableObjectsWhenClaimed.front()->activeSelf()) << "the marker shows it was claimed";
    EXPECT_FALSE(marker.DisableObjectWhenClaimed.front()->activeSelf());
    EXPECT_TRUE(items->DoesPlayerOwnTheItem(2, ItemEquipmentSlot::Head)) << "the chest's item is given";
    Press(engine::KeyCode::Backspace);
    EXPECT_EQ(menu->CurrentState(), MainMenuState::Levels) << "the chest screen covers the map's back button";
    Press(engine::KeyCode::Return);  // the chest opens on its item
    Press(engine::KeyCode::Return);  // and closes
    Press(engine::KeyCode::Backspace);
    EXPECT_EQ(menu->CurrentState(), MainMenuState::CustomizeBike);
}

// A reward past the levels the map lists has no marker to play: it opens at once instead of holding the
// map's buttons for the rest of the run.
TEST_F(LevelMapTest, ARewardWithoutAMarkerOpensAtOnceAndHoldsNothing) {
    OpenMenu(MenuTestLevels(3));
    levels->UnlockAllLevels();
    store->SetLevelProgressRewardsClaimed(std::map<int, bool>{{0, true}});
    OpenMap();
    EXPECT_FALSE(map->ShouldOpenNewUnlock());
    EXPECT_TRUE(menu->CongratulationsScreen->gameObject().activeSelf());
    EXPECT_EQ(menu->CongratulationsScreen->Shown().RewardID, 1);
    map->OnBackButtonPressed();
    EXPECT_EQ(menu->CurrentState(), MainMenuState::CustomizeBike);
}

// After a first win: the map scrolls to the level that opened, the played level shows its stars, and then
// the lock of the next level fades; a win that only improves stars shows them without a reveal.
TEST_F(LevelMapTest, TheStarsOfAWinShowAndThenTheOpenedLevelIsRevealed) {
    OpenMenu(MenuTestLevels(30));
    store->SetLevelProgressRewardsClaimed(std::map<int, bool>{{0, true}, {1, true}, {2, true}});
    OpenMap();
    menu->SetMainMenuState(MainMenuState::Null);  // the level runs
    map->SetSelectedIndex(101);
    map->HighLightGainedStarsOnNextOpen(102, true);
    levels->SetStarsFromLevel(101, 3);
    map->SetSelectedIndex(102);
    EXPECT_EQ(map->LevelIndexToShowStars(), 101);
    EXPECT_EQ(map->LevelIndexToReveal(), 102);

    menu->OpenMainMenu(false);
    menu->OnLevelSelectionButtonClicked();
    Frames(1);
    LevelButton* next = map->ButtonShowing(102);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(levels->IsLevelLocked(102));
    EXPECT_FLOAT_EQ(next->LockedCanvasGroup->alpha, 1.0f) << "the level to reveal keeps its lock look";
    Seconds(0.3f);  // the scroll to the new selection, then the star animation starts
    EXPECT_EQ(map->LevelIndexToShowStars(), 101);
    EXPECT_EQ(LitStars(*map->ButtonShowing(101)), 3);
    Seconds(1.4f);  // the star animation reports its end
    EXPECT_EQ(map->LevelIndexToShowStars(), -1);
    ASSERT_TRUE(map->IsRevealing());
    const float halfway = next->LockedCanvasGroup->alpha;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    Seconds(map->revealSpeed);
    EXPECT_FALSE(map->IsRevealing());
    EXPECT_FLOAT_EQ(next->LockedCanvasGroup->alpha, 0.0f);
    EXPECT_FALSE(next->IsLocked);
    EXPECT_EQ(map->CurrentlySelectedButton(), next);
    EXPECT_EQ(map->LevelIndexToReveal(), -1);

    // Better stars on an already won level: the animation plays, nothing is revealed.
    menu->SetMainMenuState(MainMenuState::Null);
    map->SetSelectedIndex(101);
    map->HighLightGainedStarsOnNextOpen(102, false);
    menu->OpenMainMenu(false);
    menu->OnLevelSelectionButtonClicked();
    Seconds(2.0f);
    EXPECT_EQ(map->LevelIndexToShowStars(), -1);
    EXPECT_FALSE(map->IsRevealing());
    EXPECT_EQ(map->LevelIndexToReveal(), -1);
}

TEST_F(LevelMapTest, TheTutorialPointerStaysWithItsLevelWhenItsButtonIsRecycled) {
    OpenMenu(MenuTestLevels(30, {2}));
    levels->UnlockAllLevels();
    store->SetLevelProgressRewardsClaimed(std::map<int, bool>{{0, true}, {1, true}, {2, true}});
    OpenMap();
    LevelButton* bonus = map->BonusButtonShowing(202);
    ASSERT_NE(bonus, nullptr);
    bonus->RevealBonusLevel();  // the game's first bonus level gets the pointer
    HighlightPointer* pointer = bonus->Pointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->LevelIndex, 202);

    ScrollContentTo(-map->Content()->Size().x / 2 + 1500.0f);
    ASSERT_EQ(map->BonusButtonShowing(202), nullptr);
    for (const auto& b : map->GetAllBonusButtons())
        EXPECT_NE(b->Pointer(), pointer) << "no button of another level carries the pointer";
    EXPECT_FALSE(pointer->gameObject().activeInHierarchy());

    ScrollContentTo(map->Content()->Size().x / 2 - 400.0f);
    LevelButton* back = map->BonusButtonShowing(202);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Pointer(), pointer);
    EXPECT_TRUE(pointer->gameObject().activeInHierarchy());
}

// Left Shift + O lets every reward be claimed again: a development switch only.
TEST_F(LevelMapTest, TheDevelopmentKeysActOnlyWithTheDevelopmentOption) {
    OpenMenu(MenuTestLevels(30));
    store->SetLevelProgressRewardsClaimed(std::map<int, bool>{{0, true}});
    OpenMap();
    const int selected = map->indexOfSelectedButton;
    Press(engine::KeyCode::O, engine::KeyCode::LeftShift);
    Press(engine::KeyCode::M, engine::KeyCode::LeftShift);
    EXPECT_EQ(store->LevelProgressRewardsClaimed()->size(), 1u);
    EXPECT_EQ(map->indexOfSelectedButton, selected);

    DevMode::SetOn(true);
    Press(engine::KeyCode::O, engine::KeyCode::LeftShift);
    DevMode::SetOn(false);
    EXPECT_TRUE(store->LevelProgressRewardsClaimed().value_or(std::map<int, bool>{}).empty());
}

}  // namespace
