#pragma once

#include <deque>
#include <map>
#include <vector>

#include "core/progress/level_data_manager.h"
#include "core/progress/level_progress_unlocks.h"
#include "engine/anim/animation_curve.h"
#include "engine/base/vector2.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class ScrollRect;
}  // namespace engine
class HighlightPointer;
class LevelButton;
class LevelSelectionContinueInfoButton;
class LevelSelectionUnlockTeaser;
class LevelSeletionRewardSingleUI;

// The level map: a horizontally scrolling row of level buttons in level order, a row of bonus buttons
// above it and reward markers between the levels after which a level-progress reward unlocks. Only
// poolSize normal and poolSize bonus buttons exist; as the row scrolls, a button that leaves the screen on
// one side is moved to the other and filled with the next level. The map carries the selection, starts the
// selected level, plays the star animation of the level just won and reveals the level that opened.
class LevelSelectionUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // Authored.
    float DistanceBetweenLevelButtons = 20.0f;  // D, layout units
    engine::Ref<LevelButton> levelButtonTemplate;
    engine::Ref<LevelButton> levelButtonBonusTemplate;
    engine::Ref<LevelSeletionRewardSingleUI> ChestRewardTemplate;
    engine::Ref<LevelSeletionRewardSingleUI> BikeRewardTemplate;
    engine::Ref<engine::RectTransform> normalLevelParent;
    engine::Ref<engine::RectTransform> bonusLevelParent;
    engine::Ref<engine::RectTransform> rewardParent;
    engine::Ref<LevelSelectionUnlockTeaser> BikeUnlockTeaser;
    engine::Ref<engine::CanvasGroup> BikeUnlockTeaserCanvasGroup;
    engine::Ref<LevelSelectionContinueInfoButton> LevelInfo;
    float revealSpeed = 0.3f;  // s of the reveal fade
    engine::AnimationCurve RevealAnimationCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);

    int poolSize = 10;
    float levelButtonYDifference = -95.0f;            // Y: the normal row's offset
    float startOfRectOffset = 150.0f;                 // O: margin before the first level
    float heightOfButton = 135.0f;                    // H: the bonus row's offset at the build
    static constexpr float kBonusRowOffset = 340.0f;  // the bonus row above a moved normal button

    // Level index of the selected level; -1 until the map is first shown.
    int indexOfSelectedButton = -1;
    LevelSelectFilter currentFilter = LevelSelectFilter::NoFilter;

    // ---- Layout, pooling and scrolling ----
    void CreateButtons();
    void MoveButtonsToScreenOptimized();
    // The recycling pass; the scroll view calls it whenever its position changes.
    void OnScrollDone();
    void ScrollToAnchoredPositionWithLevelNum(int levelNum);
    void ScrollToAnchoredPosition(engine::Vector2 pos, bool isDelayed);
    void ChangeFilter(LevelSelectFilter filter);
    const std::deque<engine::Ref<LevelButton>>& GetAllLevelButtons() const { return _buttons; }
    const std::deque<engine::Ref<LevelButton>>& GetAllBonusButtons() const { return _bonusButtons; }
    void MinimizeNormalLevelOnBonusLevelClicked(int indexOfBonus);
    void OnSideBarGearPressed();
    void OnSideBarShopPressed();
    void OnSideBarBikePressed();

    // ---- Selection, stars, reveals and reward unlocks ----
    void OnLevelButtonClicked(int index, LevelButton* clickedButton, bool useSlowScroll);
    void SelectLevelWithIndex(int index, bool slow);
    void SelectNextLevelWithFilter(LevelSelectFilter filter, bool isNext);
    void LoadLevelWithCurrentIndex();
    void OnStartLevelButtonPressed();
    void OnBackButtonPressed();
    void SetSelectedIndex(int index) { indexOfSelectedButton = index; }
    void HighLightGainedStarsOnNextOpen(int nextLevelIndex, bool revealLevel);
    void LevelButtonStarGainHighlightingFinished();
    void IsNewUnlockAvailable();
    void OnNewUnlockAnimationFinished();
    void UpdateAllRewards();

    // Read-outs for the screens around the map and for tests.
    bool HaveButtonsBeenCreated() const { return haveButtonsBeenCreated; }
    bool ShouldOpenNewUnlock() const { return shouldOpenNewUnlock_; }
    bool IsScrolling() const { return scrollingTimeRemaining > 0.0f; }
    bool IsRevealing() const { return revealingOnGoing; }
    int LevelIndexToShowStars() const { return levelButtonIndexToShowStars; }
    int LevelIndexToReveal() const { return levelButtonIndexToReveal; }
    float SizeOfButton() const { return sizeOfButton; }
    int HorizontalLevelCount() const { return _horizontalLevelCount; }
    LevelButton* CurrentlySelectedButton() const;
    const std::vector<engine::Ref<LevelSeletionRewardSingleUI>>& Rewards() const { return _listOfRewards; }
    const std::map<int, engine::Vector2>& AnchoredPositions() const { return anchoredPositionsForIndexes; }
    engine::RectTransform* Content() const;
    // The normal (or bonus) button showing the level, if any.
    LevelButton* ButtonShowing(int levelIndex) const;
    LevelButton* BonusButtonShowing(int levelIndex) const;

    // A button filled with another level hands back its pointer; one filled with the pointer's level
    // takes it.
    void OnButtonFilled(LevelButton& button);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    void RefreshOnEnable();
    void CreateRewardMarker(int position, engine::Vector2 at);
    void MoveLevelButton(LevelButton& button, const LevelData& level, engine::Vector2 pos, bool forward);
    void ScrollStep();
    void EndScroll();
    void RevealStep();
    void StartPendingStarAnimation();
    void DevelopmentKeys();
    void ClearSelectionHighlights(int keptIndex);
    int OrderOf(const LevelData& level) const { return level.OrderNumber; }
    int p(int k) const;  // marker pixels after order number k
    int P(int n) const;  // marker pixels before order number n
    const LevelData* NextUnderFilter(const LevelData& level, bool next);

    std::deque<engine::Ref<LevelButton>> _buttons;
    std::deque<engine::Ref<LevelButton>> _bonusButtons;
    std::vector<engine::Ref<LevelSeletionRewardSingleUI>> _listOfRewards;
    LevelProgressUnlocksSO LevelProgressUnlockSO;
    engine::Ref<engine::ScrollRect> _scrollRect;
    int _horizontalLevelCount = 0;
    engine::Ref<LevelButton> currentlySelectedButton;
    engine::Ref<LevelButton> levelButtonToReveal;
    engine::Ref<LevelButton> levelButtonToShowStars;
    int levelButtonIndexToReveal = -1;
    int levelButtonIndexToShowStars = -1;
    std::map<int, engine::Vector2> anchoredPositionsForIndexes;
    bool delayEnableScroll = false;
    bool shouldOpenNewUnlock_ = false;
    LevelProgressUnlock nextLevelProgressUnlock;
    bool hasNextLevelProgressUnlock_ = false;
    bool haveButtonsBeenCreated = false;
    bool started_ = false;
    int rewardIndex = 0;
    float sizeOfButton = 0.0f;
    float previousPoint = 0.0f;
    bool stopMovingButtons = false;
    engine::Vector2 finalScrollPosition;
    float scrollingTimeRemaining = -1.0f;
    float scrollingSpeed = 0.0f;
    float revealTimeLeft = -1.0f;
    bool revealingOnGoing = false;
    engine::Ref<HighlightPointer> parkedPointer_;  // the tutorial pointer while no button shows its level
};
