/*
 * Fills the level-won panel and runs its timed effects. SetGameWonUI compares the run with the
 * stored record, writes the texts and starts the star sequence. After a wait, StartNextStar
 * triggers one star per call, each star's animation asking for the next, and once none is left it
 * has the points counted. Update independently rolls the time up and shakes the panel, using
 * timers that SetGameWonUI and GameStarGainFinished set.
 */
#include "level/hud/game_won_ui.h"

#include <algorithm>
#include <cmath>

#include "core/catalogues/level_meta_data.h"
#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/base/random.h"
#include "engine/base/text_format.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/hud/game_won_exp_gained_handler.h"
#include "level/level_controller.h"
#include "level/level_rating.h"

namespace {

using widgets::SetText;

// A stored or authored time that is no time (negative, not a number) reads as none.
float TimeOrNone(float t) {
    // An unusable time reads as the slowest one, so a run below kNoBestTime beats it; longer times
    // are capped to the same value.
    return std::isfinite(t) && t >= 0.0f ? std::min(t, GameWonUI::kNoBestTime) : GameWonUI::kNoBestTime;
}

// Unlike a best time, an unusable target falls back to 0.
float TargetTime(float t) {
    return std::isfinite(t) && t >= 0.0f ? t : 0.0f;
}

}  // namespace

void GameWonUI::SetGameWonUI() {
    LevelController* level = LevelController::Instance();
    // In any other state the panel keeps what it showed before.
    if (level == nullptr || level->GameState() != GameState::GameOver) return;
    const int index = level->LevelIndex();
    const float t = level->GameTime();
    // Starting from the run's own time keeps t < best false when no record is read, so the badge
    // stays hidden, as it does on the debug path below.
    float best = t;
    float t2 = 0.0f;
    float t3 = 0.0f;
    bool hasRecord = false;
    std::string name;
    std::string code;
    LevelDataManager* levels = LevelDataManager::Instance();
    if (level->DEBUG_TESTAUSTILA) {
        if (const LevelMetaData* meta = level->MetaData()) {
            hasRecord = true;
            t2 = TargetTime(meta->TargetTimeFor2Stars);
            t3 = TargetTime(meta->TargetTimeFor3Stars);
            name = meta->Name;
        }
        code = "01";
    } else if (levels != nullptr && levels->HasLevel(index)) {
        hasRecord = true;
        best = TimeOrNone(levels->GetBestLevelTime(index));
        t2 = TargetTime(levels->GetTargetTimeFor2Stars(index));
        t3 = TargetTime(levels->GetTargetTimeFor3Stars(index));
        name = levels->GetLevelName(index);
        code = levels->GetLevelCode(index);
    }
    finalTime = t;
    // The stored best must still be the one from before this run, or the comparison is never true.
    // A run of 41.2 against 45.0 shows the badge and a personal best of 41.20; an equal time shows
    // no badge.
    if (engine::SceneObject* badge = NewPersonalBestObject.Get()) badge->SetActive(t < best);
    StartShowingStars(StarsForTime(t, t2, t3));
    SetText(TimeText, "Time: " + engine::FormatFixed(0.0f, 2));
    timeLeft = timeRollSpeed;
    SetText(PersonalBestText, "Personal best: " + engine::FormatFixed(std::min(t, best), 2));
    // Without the level's record the panel keeps its record texts empty.
    SetText(TwoStarsTimeText, hasRecord ? engine::FormatFixed(t2, 0) : "");
    SetText(ThreeStarsTimeText, hasRecord ? engine::FormatFixed(t3, 0) : "");
    SetText(LevelNameText, name);
    SetText(LevelNumberText, code);
    // The next-level button needs a stored record and a following main level; a negative index
    // means there is none.
    const bool hasNext = !level->DEBUG_TESTAUSTILA && levels != nullptr && hasRecord &&
                         levels->GetNextMainLevelIndexFromIndex(index, LevelSelectFilter::NoFilter) >= 0;
    if (engine::SceneObject* next = NextLevelButton.Get()) next->SetActive(hasNext);
}

void GameWonUI::StartShowingStars(int numberOfStars) {
    starsGot = std::clamp(numberOfStars, 0, 3);
    starIndex = 0;
    currentShakeModifier = 1.0f;
    currentShakeLengthModifier = 1.0f;
    SetText(CollectionModifierText, "");
    // Stops a wait still pending from an earlier call, which would otherwise trigger an extra star
    // in the new sequence.
    if (starRoutineRunning_) StopRoutine(starAppearIenumerator);
    starRoutineRunning_ = false;
    // On an inactive panel no wait starts, so the stars stay empty and no points are counted until
    // StartNextStar is called.
    if (gameObject().activeInHierarchy()) starAppearIenumerator = StartRoutine(StarRoutine());
    // Resets every star, not just the earned ones, so that none keeps its look from an earlier
    // run.
    for (const engine::Ref<engine::Animator>& star : StarAnimators) {
        if (engine::Animator* animator = star.Get()) animator->SetTrigger("empty");
    }
}

engine::Routine GameWonUI::StarRoutine() {
    starRoutineRunning_ = true;
    // Real time, so the wait also runs out while the game's time is stopped.
    co_await WaitSecondsRealtime(TimeAfterStarsStartAppearing);
    // Cleared before the first star, so that later calls do not try to stop a routine that is past
    // its wait.
    starRoutineRunning_ = false;
    StartNextStar();
}

void GameWonUI::StartNextStar() {
    const int count = static_cast<int>(StarAnimators.size());
    // With two stars earned, the calls fire "appear", then "appear2", and the third goes on to the
    // points. With none earned, the first call does.
    if (starIndex < count && starIndex < starsGot) {
        if (engine::Animator* animator = StarAnimators[static_cast<std::size_t>(starIndex)].Get())
            animator->SetTrigger(starIndex == 0 ? std::string("appear")
                                                : "appear" + std::to_string(starIndex + 1));
        ++starIndex;
        return;
    }
    StartCountingPoints();
}

void GameWonUI::GameStarGainFinished() {
    // The length is taken before its modifier grows, while Update reads the strength afterwards.
    // With both additions at 0.5, the first shake lasts shakeTime at 1.5 times the strength, the
    // second 1.5 times as long at double strength.
    shakeTimeLeft = shakeTime * currentShakeLengthModifier;
    currentShakeModifier += shakeModifierAdditionPerStar;
    currentShakeLengthModifier += shakeLengthModifierAdditionPerStar;
}

void GameWonUI::StartCountingPoints() {
    const GameUI* hud = GameUI::Instance();
    if (hud == nullptr) return;
    const LevelController* level = LevelController::Instance();
    float modifier = 1.0f;
    if (level == nullptr || !level->DEBUG_TESTAUSTILA) {
        if (const ItemDataManager* items = ItemDataManager::Instance())
            modifier = items->GetExpModifierFromCollectedItems();
    }
    std::vector<int> points = hud->GetGainedPointsDuringGame();
    // Only the last entry, TOTAL, is scaled, and the fraction is dropped: 725 points at 1.1 give
    // 797. This is a copy, so the HUD's own points do not change.
    if (!points.empty()) points.back() = static_cast<int>(modifier * static_cast<float>(points.back()));
    if (::GameWonExpGainedHandler* counters = GameWonExpGainedHandler.Get())
        counters->StartCountingTricks(points);
}

void GameWonUI::OnDisable() {
    // Keeps a hidden panel from starting its stars. Showing it again does not resume the wait;
    // that takes a new StartShowingStars call.
    if (starRoutineRunning_) StopRoutine(starAppearIenumerator);
    starRoutineRunning_ = false;
}

void GameWonUI::Update() {
    const float dt = engine::Time::deltaTime();
    if (timeLeft >= 0.0f) {
        timeLeft -= dt;
        // timeRollSpeed is a duration in seconds: at 2, with 0.5 left and a final time of 40, this
        // shows 30.00. The frame that passes 0 writes the exact time and ends the roll.
        const float shown = timeLeft >= 0.0f ? (1.0f - timeLeft / timeRollSpeed) * finalTime : finalTime;
        SetText(TimeText, "Time: " + engine::FormatFixed(shown, 2));
    }
    if (shakeTimeLeft >= 0.0f) {
        shakeTimeLeft -= dt;
        if (engine::RectTransform* rect = ShakeRect.Get()) {
            // A new offset each frame, not added to the last one, so the panel cannot drift. With
            // a maximum of 4 and a modifier of 1.5, each axis stays between -6 and 6.
            const float x = engine::Random::Range(-shakeMaximumValue, shakeMaximumValue);
            const float y = engine::Random::Range(-shakeMaximumValue, shakeMaximumValue);
            rect->SetAnchoredPosition({x * currentShakeModifier, y * currentShakeModifier});
        }
    } else if (shakeTimeLeft > -0.5f) {
        // Ends the shake once and puts the rect back at {0, 0}, so the layout has to have its
        // resting position there.
        shakeTimeLeft = -1.0f;
        if (engine::RectTransform* rect = ShakeRect.Get()) rect->SetAnchoredPosition({0, 0});
    }
}

// The button handlers only forward to the HUD, which does the actual level change; without a HUD a
// click does nothing.
void GameWonUI::OnNextLevelClicked() {
    if (GameUI* hud = GameUI::Instance()) hud->OnNextLevelClicked();
}

void GameWonUI::OnMenuClicked() {
    if (GameUI* hud = GameUI::Instance()) hud->OnMenuClicked(true);
}

void GameWonUI::OnRestartClicked() {
    if (GameUI* hud = GameUI::Instance()) hud->OnRestartButtonClicked();
}

REFLECT(GameWonUI, FIELD(NewPersonalBestObject), FIELD(ShakeRect), FIELD(TimeText), FIELD(PersonalBestText),
        FIELD(TwoStarsTimeText), FIELD(ThreeStarsTimeText), FIELD(CollectionModifierText),
        FIELD(LevelNameText), FIELD(LevelNumberText), FIELD(StarAnimators), FIELD(GameWonExpGainedHandler),
        FIELD(NextLevelButton), FIELD(timeRollSpeed), FIELD(shakeTime), FIELD(shakeMaximumValue),
        FIELD(shakeModifierAdditionPerStar), FIELD(shakeLengthModifierAdditionPerStar),
        FIELD(TimeAfterStarsStartAppearing), METHOD(StartNextStar), METHOD(GameStarGainFinished),
        METHOD(StartCountingPoints), METHOD(OnNextLevelClicked), METHOD(OnMenuClicked),
        METHOD(OnRestartClicked));
