// The level map's build, its pool of buttons and their recycling, and scrolling to a level.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/dev/dev_mode.h"
#include "core/store/player_prefs_helper.h"
#include "core/ui/ui_extensions.h"
#include "engine/base/log.h"
#include "engine/input/input.h"
#include "engine/render/screen.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "menus/levelmap/level_button.h"
#include "menus/levelmap/level_map_widgets.h"
#include "menus/levelmap/level_selection_reward_single_ui.h"
#include "menus/levelmap/level_selection_ui.h"
#include "menus/mainmenu/main_menu_ui.h"

namespace {

// Builds the level map as one row of recycled buttons and keeps it in step with scrolling. The
// build instantiates at most poolSize pairs of normal and bonus buttons but records a position for
// every level in the filtered list, so the map can scroll to a level that has no button. As the
// content moves, the recycling pass takes the off-screen button at one end of the deque, refills
// it with the neighbouring level and puts it at the other end. Both deques therefore run left to
// right and rotate together. The scroll rect must be found and the buttons built before anything
// is moved or scrolled.
engine::RectTransform* RectOf(const LevelButton& button) {
    return dynamic_cast<engine::RectTransform*>(&button.transform());
}

// A button without a RectTransform reads as the origin, so callers need no null check.
engine::Vector2 PositionOf(const LevelButton& button) {
    const engine::RectTransform* rect = RectOf(button);
    return rect != nullptr ? rect->AnchoredPosition() : engine::Vector2();
}

void Place(LevelButton& button, engine::Vector2 at) {
    if (engine::RectTransform* rect = RectOf(button)) rect->SetAnchoredPosition(at);
}

// Skips SetActive when the object already has the wanted state.
void Show(engine::SceneObject& object, bool on) {
    if (object.activeSelf() != on) object.SetActive(on);
}

// A button without a RectTransform counts as off screen, which makes it eligible for recycling.
bool OnScreen(const LevelButton& button) {
    const engine::RectTransform* rect = RectOf(button);
    return rect != nullptr && UiHelpers::IsVisibleFrom(*rect, nullptr);
}

}  // namespace

// The catalogue has to be loaded before Start, because the build reads marker widths and rewards
// from it.
void LevelSelectionUI::Awake() {
    LevelProgressUnlockSO = LevelProgressUnlocksSO::Load();
}

// Null until Start has found the scroll rect, or when that rect has no content; the layout and
// scroll methods then skip their content work.
engine::RectTransform* LevelSelectionUI::Content() const {
    engine::ScrollRect* view = _scrollRect.Get();
    return view != nullptr ? view->content.Get() : nullptr;
}

int LevelSelectionUI::p(int k) const {
    return LevelProgressUnlockSO.GetAdditionalPixelsBetweenLevels(k);
}

// Sums under NoFilter whatever currentFilter is. The markers come from the first build and stay in
// the scene when the filter changes.
int LevelSelectionUI::P(int n) const {
    return LevelProgressUnlockSO.GetTotalPixelsNeededUntilLevel(n, LevelSelectFilter::NoFilter);
}

// Null means the row ends in that direction, or that the manager does not know the index; callers
// take it as the signal to stop moving buttons.
const LevelData* LevelSelectionUI::NextUnderFilter(const LevelData& level, bool next) {
    LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr) return nullptr;
    const int index = next ? levels->GetNextMainLevelIndexFromIndex(level.Index, currentFilter)
                           : levels->GetPreviousMainLevelIndexFromIndex(level.Index, currentFilter);
    return index >= 0 && levels->HasLevel(index) ? levels->GetLevelData(index) : nullptr;
}

LevelButton* LevelSelectionUI::CurrentlySelectedButton() const {
    return currentlySelectedButton.Get();
}

// Searches just the pool, so a level that exists but is scrolled far away gives null. The level
// data check passes over buttons that hold no level.
LevelButton* LevelSelectionUI::ButtonShowing(int levelIndex) const {
    for (const engine::Ref<LevelButton>& b : _buttons) {
        if (b && b->Index() == levelIndex && b->UsedLevelData() != nullptr) return b.Get();
    }
    return nullptr;
}

// Expects the bonus level's own index, as GetIndexOfBonusLevel returns it, not the index of the
// normal level below it.
LevelButton* LevelSelectionUI::BonusButtonShowing(int levelIndex) const {
    for (const engine::Ref<LevelButton>& b : _bonusButtons) {
        if (b && b->Index() == levelIndex && b->UsedLevelData() != nullptr) return b.Get();
    }
    return nullptr;
}

// The scroll rect comes first because Content() depends on it, and the buttons must exist before
// they can be moved. delayEnableScroll is still false during CreateButtons, so the first scroll to
// the selected level jumps there; later ones slide.
void LevelSelectionUI::Start() {
    _scrollRect.Reset(gameObject().GetComponentInParent<engine::ScrollRect>(true));
    CreateButtons();
    MoveButtonsToScreenOptimized();
    delayEnableScroll = true;
    started_ = true;
}

void LevelSelectionUI::OnEnable() {
    RefreshOnEnable();
}

// Lays out the levels of the current filter from the left, filling the pool first and then
// recording bare positions. Without levels or templates it logs and returns with empty deques,
// leaving haveButtonsBeenCreated as it was.
void LevelSelectionUI::CreateButtons() {
    // This drops the references, not the scene objects. ChangeFilter destroys the old buttons
    // before it calls here.
    _buttons.clear();
    _bonusButtons.clear();
    LevelDataManager* levels = LevelDataManager::Instance();
    LevelButton* normalTemplate = levelButtonTemplate.Get();
    LevelButton* bonusTemplate = levelButtonBonusTemplate.Get();
    if (levels == nullptr || normalTemplate == nullptr || bonusTemplate == nullptr) {
        engine::Log::Error("The level map has no levels or no button templates");
        return;
    }
    const std::vector<const LevelData*> list = levels->GetLevelDataAccordingToFilter(currentFilter);
    const bool firstBuild = !haveButtonsBeenCreated;
    // A rebuild selects the first level of the new list, as the old selection may not be in it. An
    // empty list leaves the selection alone.
    if (haveButtonsBeenCreated && !list.empty()) indexOfSelectedButton = list.front()->Index;

    const engine::RectTransform* templateRect = RectOf(*normalTemplate);
    const float D = DistanceBetweenLevelButtons;
    const float O = startOfRectOffset;
    const float Y = levelButtonYDifference;
    // The pitch from one button to the next: the gap plus the scaled template width. A template
    // 360 wide at scale 0.5 with a gap of 20 gives 200.
    sizeOfButton =
        D + (templateRect != nullptr ? templateRect->Size().x * templateRect->LocalScale().x : 0.0f);
    const float S = sizeOfButton;
    engine::Vector2 at = templateRect != nullptr ? templateRect->AnchoredPosition() : engine::Vector2();
    at.y += 50.0f;
    _horizontalLevelCount = 0;

    for (std::size_t i = 0; i < list.size(); ++i) {
        const LevelData& level = *list[i];
        const int position = static_cast<int>(i);
        ++_horizontalLevelCount;
        if (position < poolSize) {
            engine::SceneObject& normalObject = engine::Instantiate(
                normalTemplate->gameObject(), normalLevelParent ? &*normalLevelParent : nullptr);
            // A bonus button is created even for a level without a bonus, so that both deques have
            // the same length and equal places in them belong together.
            engine::SceneObject& bonusObject = engine::Instantiate(
                bonusTemplate->gameObject(), bonusLevelParent ? &*bonusLevelParent : nullptr);
            LevelButton* normal = normalObject.GetComponent<LevelButton>();
            LevelButton* bonus = bonusObject.GetComponent<LevelButton>();
            // The first button gets the gap and the start margin, later ones the pitch, each plus
            // its marker pixels. With the template at x 0, gap 20, margin 150, pitch 200 and no
            // markers, the buttons land at 170, 370 and 570.
            at.x += position == 0 ? D + O + static_cast<float>(p(0)) : S + static_cast<float>(p(position));
            // Markers are made on the first build alone. ChangeFilter does not destroy them, so
            // making them again would double them.
            if (p(position) > 0 && firstBuild) CreateRewardMarker(position, at);
            Show(normalObject, true);
            Place(*normal, {at.x, at.y + Y});
            normal->SetButton(level, this, {at.x, at.y + Y});
            // Set separately because a bonus button without a level gets no SetButton call here,
            // and so would not receive the map from it.
            bonus->SetLevelSelectionReference(this);
            const int bonusIndex = levels->GetIndexOfBonusLevel(level.Index);
            if (bonusIndex >= 0) {
                Show(bonusObject, !levels->IsLevelLocked(bonusIndex));
                bonus->SetButton(*levels->GetLevelData(bonusIndex), this, {at.x, at.y + Y + heightOfButton});
            } else {
                bonus->Clear();
                Show(bonusObject, false);
            }
            Place(*bonus, {at.x, at.y + Y + heightOfButton});
            _buttons.emplace_back(normal);
            _bonusButtons.emplace_back(bonus);
            // Keyed by order number, not by level index or place in the list;
            // ScrollToAnchoredPositionWithLevelNum looks it up with the same number.
            anchoredPositionsForIndexes[level.OrderNumber] = {at.x, at.y + Y};
        } else {
            // Past the pool there is no button, just a position to scroll to. Its y differs from
            // the pooled rows, which does not matter to scrolling, since that uses x alone.
            at.x += S + static_cast<float>(p(position));
            anchoredPositionsForIndexes[level.OrderNumber] = {at.x, at.y - 70.0f};
            if (p(position) > 0 && firstBuild) CreateRewardMarker(position, {at.x, at.y - 70.0f});
        }
    }
    haveButtonsBeenCreated = true;
    if (engine::RectTransform* content = Content()) {
        const float R = static_cast<float>(
            LevelProgressUnlockSO.GetTotalAdditionOfScrollRectFromRewards(LevelSelectFilter::NoFilter));
        // The width covers all listed levels, the start margin and the reward pixels. With 30
        // levels, pitch 200, margin 150 and 300 reward pixels it is 6000 + 150 + 300 = 6450.
        content->SetSizeDelta({S * static_cast<float>(_horizontalLevelCount) + O + R, 0.0f});
    }
    // Comes last because it returns early unless the buttons are marked as built, and because its
    // scroll target is computed from the content width set above.
    RefreshOnEnable();
}

// Adds nothing when the position has no reward or the matching template is missing. In that case
// rewardIndex does not advance, so the markers are numbered without gaps.
void LevelSelectionUI::CreateRewardMarker(int position, engine::Vector2 at) {
    const LevelProgressUnlock* reward = LevelProgressUnlockSO.GetRewardAtIndex(position);
    if (reward == nullptr) return;
    // Any reward type other than Bike uses the chest template.
    const LevelSeletionRewardSingleUI* original =
        reward->RewardType == RewardType::Bike ? BikeRewardTemplate.Get() : ChestRewardTemplate.Get();
    if (original == nullptr) return;
    engine::SceneObject& copy =
        engine::Instantiate(original->gameObject(), rewardParent ? &*rewardParent : nullptr);
    Show(copy, true);
    const float h = static_cast<float>(reward->RequiredPixelInLevelSelection / 2);
    // The marker sits to the right of the given point, pulled back by half its own pixels and half
    // the gap. For x 370, pitch 200, gap 20 and 100 reward pixels: 370 + 200 - 50 - 10 = 510.
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&copy.transform()))
        rect->SetAnchoredPosition({at.x + sizeOfButton - h - DistanceBetweenLevelButtons * 0.5f, at.y});
    LevelSeletionRewardSingleUI* marker = copy.GetComponent<LevelSeletionRewardSingleUI>();
    marker->SetLevelSelectionReward(*reward, rewardIndex);
    _listOfRewards.emplace_back(marker);
    ++rewardIndex;
}

// Refills the whole pool around the selected level, then runs the recycling pass to correct both
// ends. Needs built buttons; an unknown selection starts from order number 0.
void LevelSelectionUI::MoveButtonsToScreenOptimized() {
    LevelDataManager* levels = LevelDataManager::Instance();
    engine::RectTransform* content = Content();
    if (!haveButtonsBeenCreated || levels == nullptr || _buttons.empty()) return;
    const float S = sizeOfButton;
    const float O = startOfRectOffset;
    // The level whose button goes to the left edge of the screen.
    int m = levels->HasLevel(indexOfSelectedButton) ? levels->GetLevelOrderNumber(indexOfSelectedButton) : 0;
    const int w = engine::Screen::width();
    // Steps back from the selected level until half the screen is used up. At width 1920, pitch
    // 200, margin 150 and no markers, 960 falls to 610, 260 and -90, so the row starts three
    // levels earlier.
    if (w >= 2) {
        float a = static_cast<float>(w / 2);
        do {
            m -= 1;
            a -= S + static_cast<float>(p(m)) + O;
        } while (a > 0.0f);
    }
    m = std::max(m, 1);
    const int count = static_cast<int>(levels->NormalLevels().size());
    // Fewer levels than buttons start from the first one.
    if (m + poolSize > count) m = std::max(0, count - poolSize);
    const LevelData* n = levels->HasLevel(levels->GetIndexFromOrderNumber(m))
                             ? levels->GetLevelData(levels->GetIndexFromOrderNumber(m))
                             : nullptr;
    // Taking the front button each time and sending it to the back goes once round the pool,
    // leaving the deque in left to right order. The loop ends early when the filter has no further
    // level.
    for (int i = 0; i < poolSize && n != nullptr && !_buttons.empty(); ++i) {
        // Computed from the order number rather than from a neighbour. Order 3 with margin 150,
        // pitch 200 and no markers gives 150 + 600 + 20 = 770.
        const float x =
            O + S * static_cast<float>(n->OrderNumber) + 20.0f + static_cast<float>(P(n->OrderNumber));
        MoveLevelButton(*_buttons.front(), *n, {x, levelButtonYDifference}, true);
        n = NextUnderFilter(*n, true);
    }
    if (content == nullptr) return;
    const float c = content->AnchoredPosition().x;
    // A previous point just below the current one makes OnScrollDone act as if the row had moved
    // right, one just above as if it had moved left. With a pitch above 1 each call does a single
    // pass, so at most two buttons go to each side.
    for (const float offset : {-1.0f, -1.0f, 1.0f, 1.0f}) {
        previousPoint = c + offset;
        OnScrollDone();
    }
}

// The button must be the front one when forward is true and the back one otherwise: the deques are
// popped by end, without checking which button is there. The bonus deque rotates the same way,
// which keeps the pairs aligned.
void LevelSelectionUI::MoveLevelButton(LevelButton& button, const LevelData& level, engine::Vector2 pos,
                                       bool forward) {
    LevelDataManager* levels = LevelDataManager::Instance();
    button.SetButton(level, this, pos);
    engine::Ref<LevelButton> moved(&button);
    if (forward) {
        _buttons.pop_front();
        _buttons.push_back(moved);
    } else {
        _buttons.pop_back();
        _buttons.push_front(moved);
    }
    Place(button, pos);
    const bool selected = level.Index == indexOfSelectedButton;
    button.HighLightButton(selected, false);
    if (selected) currentlySelectedButton = moved;

    if (!_bonusButtons.empty()) {
        // Copied by value, because the pop below destroys the deque's element.
        engine::Ref<LevelButton> bonusRef = forward ? _bonusButtons.front() : _bonusButtons.back();
        if (forward) {
            _bonusButtons.pop_front();
            _bonusButtons.push_back(bonusRef);
        } else {
            _bonusButtons.pop_back();
            _bonusButtons.push_front(bonusRef);
        }
        if (LevelButton* bonus = bonusRef.Get()) {
            Place(*bonus, {pos.x, pos.y + kBonusRowOffset});
            // With no level manager the result is -1, and the bonus button is cleared and hidden
            // like that of a level without a bonus.
            const int bonusIndex = levels != nullptr ? levels->GetIndexOfBonusLevel(level.Index) : -1;
            if (bonusIndex < 0) {
                bonus->Clear();
                Show(bonus->gameObject(), false);
            } else {
                Show(bonus->gameObject(), true);
                bonus->SetButton(*levels->GetLevelData(bonusIndex), this, pos);
                const bool bonusSelected = bonusIndex == indexOfSelectedButton;
                bonus->HighLightButton(bonusSelected, false);
                // A selected bonus level takes over as the current button. The normal button below
                // gets the same flags as in MinimizeNormalLevelOnBonusLevelClicked, so the pair
                // looks as it does after a click.
                if (bonusSelected) {
                    currentlySelectedButton = bonusRef;
                    bonus->HandleMaximizeAndMinimize(false, true);
                    button.HandleMaximizeAndMinimize(true, false);
                }
            }
        }
    }
    if (LevelSelectionUnlockTeaser* teaser = BikeUnlockTeaser.Get()) Show(teaser->gameObject(), false);
}

// Walks previousPoint towards the current scroll position one pitch at a time and moves at most
// one button per step, so a fast scroll still recycles enough of them. With pitch 200, going from
// 0 to -700 takes four passes, at 0, -200, -400 and -600.
void LevelSelectionUI::OnScrollDone() {
    engine::RectTransform* content = Content();
    if (content == nullptr || !haveButtonsBeenCreated) return;
    const float S = sizeOfButton;
    while (!_buttons.empty()) {
        const float c = content->AnchoredPosition().x;
        const float q = previousPoint;
        stopMovingButtons = true;
        LevelButton* first = _buttons.front().Get();
        LevelButton* last = _buttons.back().Get();
        // Both ends must show a level, since the neighbours to load are found from their data.
        if (first == nullptr || last == nullptr || first->UsedLevelData() == nullptr ||
            last->UsedLevelData() == nullptr)
            return;
        if (q < c) {
            // The row moved right: earlier levels come into view on the left.
            if (!OnScreen(*last)) {
                if (const LevelData* e = NextUnderFilter(*first->UsedLevelData(), false)) {
                    const engine::Vector2 at = PositionOf(*first);
                    // Uses the marker pixels of the left level of the pair, as the rightward case
                    // does below. A button therefore gets the same x whichever side it is brought
                    // in from.
                    MoveLevelButton(*last, *e, {at.x - (S + static_cast<float>(p(e->OrderNumber))), at.y},
                                    false);
                    stopMovingButtons = false;
                }
            }
        } else if (!OnScreen(*first)) {
            if (const LevelData* f = NextUnderFilter(*last->UsedLevelData(), true)) {
                const engine::Vector2 at = PositionOf(*last);
                MoveLevelButton(*first, *f,
                                {at.x + S + static_cast<float>(p(last->UsedLevelData()->OrderNumber)), at.y},
                                true);
                stopMovingButtons = false;
            }
        }
        // Within one pitch this pass was the last; storing the current position makes it the
        // starting point for the next call.
        if (std::fabs(q - c) <= S) {
            previousPoint = c;
            return;
        }
        previousPoint += previousPoint < c ? S : -S;
    }
}

// Takes an order number. A level outside the current filter has no entry, so the map logs that and
// stays where it is.
void LevelSelectionUI::ScrollToAnchoredPositionWithLevelNum(int levelNum) {
    const auto it = anchoredPositionsForIndexes.find(levelNum);
    if (it == anchoredPositionsForIndexes.end()) {
        engine::Log::Info("The level map has no place for level number " + std::to_string(levelNum));
        return;
    }
    ScrollToAnchoredPosition(it->second, delayEnableScroll);
}

void LevelSelectionUI::ScrollToAnchoredPosition(engine::Vector2 pos, bool isDelayed) {
    engine::RectTransform* content = Content();
    if (content == nullptr) return;
    // Moves the content so that the given x is centred relative to the content's middle. A width
    // of 6450 and an x of 1170 give 3225 - 1170 = 2055.
    finalScrollPosition = {content->Size().x * 0.5f - pos.x, 0.0f};
    if (isDelayed) {
        scrollingTimeRemaining = 0.25f;
        // Four times the distance per second covers it in the 0.25 s set above: from 2055 to 1055
        // the speed is -4000.
        scrollingSpeed = (finalScrollPosition.x - content->AnchoredPosition().x) * 4.0f;
    } else {
        content->SetAnchoredPosition(finalScrollPosition);
        // A jump has no later ScrollStep to finish it, so the pending star animation is started
        // here.
        StartPendingStarAnimation();
    }
}

// Advances a slide by one frame and ends it as soon as the next step would cross the target, so a
// long frame cannot overshoot.
void LevelSelectionUI::ScrollStep() {
    engine::RectTransform* content = Content();
    if (content == nullptr) return;
    if (scrollingTimeRemaining > 0.0f) {
        const float dt = engine::Time::deltaTime();
        const float target = finalScrollPosition.x;
        const float before = content->AnchoredPosition().x;
        const float after = before + scrollingSpeed * dt;
        scrollingTimeRemaining -= dt;
        // Exactly at the target counts as past it on the positive side.
        if ((before - target >= 0.0f) != (after - target >= 0.0f)) {
            EndScroll();
        } else {
            content->SetAnchoredPosition({after, content->AnchoredPosition().y});
        }
    } else if (scrollingTimeRemaining > -0.5f) {
        EndScroll();
    }
}

void LevelSelectionUI::EndScroll() {
    // Sets the exact target, removing what rounding or frame length left over.
    if (engine::RectTransform* content = Content()) content->SetAnchoredPosition(finalScrollPosition);
    scrollingTimeRemaining = -1.0f;
    StartPendingStarAnimation();
}

// Destroys the buttons before dropping their references, and clears the positions so that levels
// outside the new filter cannot be scrolled to. Reward markers stay. CreateButtons then selects
// the first listed level and scrolls to it.
void LevelSelectionUI::ChangeFilter(LevelSelectFilter filter) {
    currentFilter = filter;
    for (auto* list : {&_buttons, &_bonusButtons}) {
        for (const engine::Ref<LevelButton>& b : *list) {
            if (b) engine::Destroy(b->gameObject());
        }
        list->clear();
    }
    anchoredPositionsForIndexes.clear();
    CreateButtons();
}

// Finds the normal button by order number, which a bonus level shares with the level below it;
// their level indexes differ. Nothing happens if that level is not in the pool at the moment.
void LevelSelectionUI::MinimizeNormalLevelOnBonusLevelClicked(int indexOfBonus) {
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr || !levels->HasLevel(indexOfBonus)) return;
    const int order = levels->GetLevelOrderNumber(indexOfBonus);
    for (const engine::Ref<LevelButton>& b : _buttons) {
        if (b && b->UsedLevelData() != nullptr && b->UsedLevelData()->OrderNumber == order) {
            b->HandleMaximizeAndMinimize(true, false);
            return;
        }
    }
}

void LevelSelectionUI::OnSideBarGearPressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuState(MainMenuState::CustomizeCharacter);
}

void LevelSelectionUI::OnSideBarShopPressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OpenShopUI();
}

void LevelSelectionUI::OnSideBarBikePressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuState(MainMenuState::CustomizeBike);
}

// Brings existing buttons up to date without rebuilding them: cancels a running slide, finds the
// selected button again, and scrolls to it. Before the build it just resets the selection
// reference and the scroll state.
void LevelSelectionUI::RefreshOnEnable() {
    currentlySelectedButton.Reset();
    scrollingTimeRemaining = -1.0f;
    scrollingSpeed = 0.0f;
    if (!haveButtonsBeenCreated) return;
    // -1 means nothing has been selected yet, so the last level opened is used.
    if (indexOfSelectedButton == -1) indexOfSelectedButton = PlayerPrefsHelper::LastLevelOpened();
    for (const engine::Ref<LevelButton>& b : _buttons) {
        if (!b || b->UsedLevelData() == nullptr) continue;
        // The button of the level waiting to be revealed is updated with true, the others with
        // false.
        b->UpdateButton(b->Index() == levelButtonIndexToReveal);
        const bool selected = b->Index() == indexOfSelectedButton;
        b->HighLightButton(selected, false);
        if (selected) currentlySelectedButton = b;
    }
    if (LevelSelectionContinueInfoButton* info = LevelInfo.Get())
        info->SetTextFieldsAccordingToLevel(indexOfSelectedButton);
    for (const engine::Ref<LevelButton>& b : _bonusButtons) {
        if (!b || b->UsedLevelData() == nullptr) continue;
        b->UpdateButton(false);
        // Index 0 is not accepted as a bonus selection.
        const bool selected = indexOfSelectedButton != 0 && b->Index() == indexOfSelectedButton;
        b->HighLightButton(selected, false);
        if (selected) currentlySelectedButton = b;
    }
    const LevelDataManager* levels = LevelDataManager::Instance();
    // Goes through the order number, so a selected bonus level scrolls to the column of its normal
    // level.
    if (!anchoredPositionsForIndexes.empty() && levels != nullptr && levels->HasLevel(indexOfSelectedButton))
        ScrollToAnchoredPositionWithLevelNum(levels->GetLevelOrderNumber(indexOfSelectedButton));
    IsNewUnlockAvailable();
}

void LevelSelectionUI::Update() {
    ScrollStep();
    RevealStep();
    if (DevMode::IsOn()) DevelopmentKeys();
}

// Every shortcut needs the left Shift key held. The checks are independent, so several keys
// pressed in one frame all take effect.
void LevelSelectionUI::DevelopmentKeys() {
    using engine::Input;
    using engine::KeyCode;
    if (!Input::GetKey(KeyCode::LeftShift)) return;
    if (Input::GetKeyDown(KeyCode::O)) {
        // The stored data is cleared first, so that the markers and the unlock check after it work
        // from the emptied state.
        LevelProgressUnlockSO.ClearRewardData();
        UpdateAllRewards();
        IsNewUnlockAvailable();
    }
    if (Input::GetKeyDown(KeyCode::F)) {
        // Cycles from no filter to stars to completion and back. SecretCollectibles is not reached
        // by this key, but leads back to no filter.
        switch (currentFilter) {
            case LevelSelectFilter::NoFilter:
                ChangeFilter(LevelSelectFilter::LevelStars);
                break;
            case LevelSelectFilter::LevelStars:
                ChangeFilter(LevelSelectFilter::LevelCompletion);
                break;
            case LevelSelectFilter::LevelCompletion:
            case LevelSelectFilter::SecretCollectibles:
                ChangeFilter(LevelSelectFilter::NoFilter);
                break;
        }
    }
    // Keys come in pairs per filter, the first stepping to the next level and the second to the
    // previous one.
    const struct {
        KeyCode key;
        LevelSelectFilter filter;
        bool next;
    } kSteps[] = {{KeyCode::M, LevelSelectFilter::LevelCompletion, true},
                  {KeyCode::N, LevelSelectFilter::LevelCompletion, false},
                  {KeyCode::B, LevelSelectFilter::LevelStars, true},
                  {KeyCode::V, LevelSelectFilter::LevelStars, false},
                  {KeyCode::C, LevelSelectFilter::SecretCollectibles, true},
                  {KeyCode::X, LevelSelectFilter::SecretCollectibles, false}};
    for (const auto& step : kSteps) {
        if (Input::GetKeyDown(step.key)) SelectNextLevelWithFilter(step.filter, step.next);
    }
    if (Input::GetKeyDown(KeyCode::T)) {
        if (LevelButton* selected = currentlySelectedButton.Get()) selected->InstantiateHighlightPointer();
    }
}

// Keeps the pointer with its level while buttons are recycled. If a button showing level 7 is
// refilled with level 17, the pointer is parked, hidden, under the map; whichever button is next
// filled with level 7 takes it.
void LevelSelectionUI::OnButtonFilled(LevelButton& button) {
    if (HighlightPointer* own = button.Pointer(); own != nullptr && own->LevelIndex != button.Index()) {
        button.DetachPointer();
        own->transform().SetParent(&transform(), false);
        own->gameObject().SetActive(false);
        parkedPointer_.Reset(own);
    }
    // Runs after the parking step, but cannot hand back a pointer parked in this same call, since
    // that one's level differs from the button's.
    if (HighlightPointer* parked = parkedPointer_.Get();
        parked != nullptr && parked->LevelIndex == button.Index()) {
        button.AttachPointer(*parked);
        parkedPointer_.Reset();
    }
}
