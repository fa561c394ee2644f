// The level controller's end-of-run rules: stars, missions, goal bookkeeping,
// saving, and the shadow quality with its frame-rate test.
#include "core/catalogues/level_meta_data.h"
#include "core/helpers/saturating.h"
#include "core/progress/level_data_manager.h"
#include "core/progress/level_experience_manager.h"
#include "core/store/local_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/render/render_settings.h"
#include "engine/scene/time.h"
#include "level/level_controller.h"
#include "level/level_rating.h"
#include "level/menu_hooks.h"

namespace {

constexpr int kQualityNoShadows = 0;
constexpr int kQualityLevelShadows = 2;
constexpr int kQualityMenuShadows = 3;

// Asks for the current level first, so a request for the level already in force never reaches the
// engine's setter.
void SetQualityLevel(int level) {
    if (engine::QualitySettings::GetQualityLevel() != level) engine::QualitySettings::SetQualityLevel(level);
}

}  // namespace

// The two target times come from the missions on a second-round level and from the level catalogue
// otherwise; without a catalogue both stay 0. The current gameTime_ is read on each call, so the
// answer can change for as long as that clock runs.
int LevelController::GetStarsGot() {
    float two = 0.0f;
    float three = 0.0f;
    if (IsSecondRoundLevel()) {
        const SecondRoundLevelMissions m = Missions();
        two = m.TwoStarTime;
        three = m.ThreeStarTime;
    } else if (const LevelDataManager* levels = LevelDataManager::Instance()) {
        two = levels->GetTargetTimeFor2Stars(levelIndex_);
        three = levels->GetTargetTimeFor3Stars(levelIndex_);
    }
    return StarsForTime(gameTime_, two, three);
}

// Hands the missions the total flip counters, not the first-flip-of-each-jump counters that
// FrontFlips() and BackFlips() return. In the last line the leading :: is needed, because this
// member would otherwise hide the free function of the same name.
bool LevelController::AreMissionsCompleted() {
    MissionTally tally;
    tally.GameTime = gameTime_;
    tally.FrontFlips = frontFlips_;
    tally.BackFlips = backFlips_;
    tally.DoubleFlips = doubleFlips_;
    tally.TripleFlips = tripleFlips_;
    tally.WheelieDistance = WheelieDistance();
    return ::AreMissionsCompleted(Missions(), tally);
}

// Has to run before SaveGameData, since it compares this run with the stars stored by earlier
// ones. Once the new stars were saved, stars > stored could no longer hold and stored == 0 would
// miss a first finish.
void LevelController::GoalBookkeeping() {
    LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr) return;
    const int next = levels->GetNextMainLevelIndexFromIndex(levelIndex_, LevelSelectFilter::NoFilter);
    const int stars = GetStarsGot();
    const int stored = levels->GetStarsFromLevel(levelIndex_);
    // The result is decided after this; a second round is only won with its
    // missions done.
    const bool isWin = !IsSecondRoundLevel() || AreMissionsCompleted();
    LevelMenuHooks& menu = LevelMenuHooks::Current();
    // The second argument marks a first finish: going from 0 to 2 stars passes true, going from 1
    // to 3 passes false.
    if (stars > stored) menu.HighLightGainedStarsOnNextOpen(next, stored == 0);
    // A negative index means there is no next level to open. A second round with open missions
    // also leaves the last opened level and the map selection as they are.
    if (next >= 0 && isWin) {
        PlayerPrefsHelper::SetLastLevelOpened(next);
        menu.SelectLevelOnMap(next);
    }
    // The first-finish gem of a bonus level goes only with a win, or every failed
    // try would pay again.
    if (stored == 0 && isWin && levels->GetIsBonusLevel(levelIndex_)) {
        if (LocalDataManager* store = LocalDataManager::Instance())
            store->SetGems(SaturatingAdd(store->Gems(), 1));
    }
    // Reported for each goal that gets this far, including repeats and a second round whose
    // missions are still open.
    if (LevelExperienceManager* experience = LevelExperienceManager::Instance())
        experience->LevelFinishedWithStars(stars);
}

// Needs gameResult_ to be decided already, as anything but a victory is dropped, and so is a
// versus level. Stars and time are judged separately: with 2 stars and a best of 41.5 stored, a
// run of 39.0 worth 2 stars saves only the time.
void LevelController::SaveGameData() {
    LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr || LocalDataManager::Instance() == nullptr || gameResult_ != GameResult::Victory ||
        IsVersusLevel) {
        return;
    }
    const int stored = levels->GetStarsFromLevel(levelIndex_);
    const float best = levels->GetBestLevelTime(levelIndex_);
    const int stars = GetStarsGot();
    if (stars > stored) levels->SetStarsFromLevel(levelIndex_, stars);
    // The comparison is strict, so equalling the best time neither writes it nor counts as a
    // record.
    if (best > gameTime_) {
        levels->SetNewBestLevelTime(levelIndex_, gameTime_);
        wasNewRecord_ = true;
    }
}

void LevelController::SetShadows() {
    // The desktop player takes the device rule: a stored choice, or no shadows
    // and a frame-rate test.
    if (PlayerPrefsHelper::IsUseShadowsSet()) {
        SetQualityLevel(PlayerPrefsHelper::UseShadows() ? kQualityLevelShadows : kQualityNoShadows);
    } else {
        // Shadows go off before the test begins, because the test itself asks for them later
        // through ShadowsOnForTest.
        SetQualityLevel(kQualityNoShadows);
        frameRateTest_.Begin();
    }
}

void LevelController::SetShadowDistanceQualitySettings(bool isMenu) {
    // Without a stored choice the quality level is left alone, as SetShadows and the frame-rate
    // test are then in charge of it.
    if (!PlayerPrefsHelper::IsUseShadowsSet()) return;
    if (PlayerPrefsHelper::UseShadows()) {
        SetQualityLevel(isMenu ? kQualityMenuShadows : kQualityLevelShadows);
    } else {
        SetQualityLevel(kQualityNoShadows);
    }
}

void LevelController::ShadowTestStep() {
    // The test advances only while the run is on, so countdown frames and frames after the goal
    // are not measured.
    if (!frameRateTest_.IsRunning() || gameState_ != GameState::Running) return;
    switch (frameRateTest_.Step(engine::Time::deltaTime(), gameTime_)) {
        case ShadowFrameRateTest::Decision::ShadowsOnForTest:
            SetQualityLevel(kQualityLevelShadows);
            break;
        // Only stores the choice and leaves the quality level as it is; StoreNoShadowsAndTurnOff
        // below also has to take the shadows away again.
        case ShadowFrameRateTest::Decision::StoreNoShadows:
            PlayerPrefsHelper::SetUseShadows(false);
            break;
        case ShadowFrameRateTest::Decision::StoreShadows:
            PlayerPrefsHelper::SetUseShadows(true);
            break;
        case ShadowFrameRateTest::Decision::StoreNoShadowsAndTurnOff:
            PlayerPrefsHelper::SetUseShadows(false);
            SetQualityLevel(kQualityNoShadows);
            break;
        case ShadowFrameRateTest::Decision::None:
            break;
    }
}
