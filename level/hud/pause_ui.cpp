/*
 * Holds the game paused for as long as the panel is enabled. OnEnable stops time, except in versus
 * levels, and refreshes the buttons, level texts and mute labels; OnDisable sets time running
 * again and tells the HUD to resume. The restart, checkpoint and menu handlers close the panel
 * first, which goes through OnDisable, and then ask the HUD for their action. The mute state is
 * read from the player prefs each time, so the panel keeps no copy of it.
 */
#include "level/hud/pause_ui.h"

#include <algorithm>
#include <cmath>

#include "bike/sound/sound_controller.h"
#include "core/hooks/level_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/ui/widget_switches.h"
#include "engine/base/text_format.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/menu_hooks.h"
#include "level/objects/zones/slow_time_zone.h"

namespace {

using widgets::SetText;
using widgets::Show;

// "Finish under 45s", "Finish under 37.5s"; a time that is no time reads as 0.
std::string FinishUnder(float seconds) {
    // The finite test is needed besides the sign test, because infinity is greater than 0.
    const float t = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
    return "Finish under " + engine::FloatToString(t) + "s";
}

}  // namespace

void PauseUI::OnEnable() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    // A versus race runs on behind the panel; other levels stand still. Without a level controller
    // the method has already returned and the time scale is unchanged.
    engine::Time::SetTimeScale(level->IsVersusLevel ? 1.0f : 0.0f);
    SlowTimeZone::NotifyTimeScaleChanged();  // a slow-motion zone holds still under the pause
    SetupButtonsAccordingToGameMode();
    SetPauseMenuTextFields();
    SetMuteTexts();
}

// A versus level offers neither button; elsewhere restart is always shown and checkpoint only once
// one has been reached.
void PauseUI::SetupButtonsAccordingToGameMode() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    Show(CheckpointButton, level->IsCheckpointReached() && !level->IsVersusLevel);
    Show(RestartButton, !level->IsVersusLevel);
}

// A level without its record shows empty texts.
void PauseUI::SetPauseMenuTextFields() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    const int index = level->LevelIndex();
    const LevelDataManager* levels = LevelDataManager::Instance();
    const bool secondRound = level->IsSecondRoundLevel();
    if (levels == nullptr || !levels->HasLevel(index)) {
        for (const auto* text :
             {&LevelNumber, &LevelName, &StarRequirement2, &StarRequirement3, &SecretCollectibleText})
            SetText(*text, "");
        // Outside test mode a level without a record leaves the requirement block's visibility as
        // it was.
        if (level->DEBUG_TESTAUSTILA) Show(RequirementParent, !secondRound);
        return;
    }
    SetText(LevelNumber, levels->GetLevelCode(index));
    SetText(LevelName, levels->GetLevelName(index));
    SetText(StarRequirement2, FinishUnder(levels->GetTargetTimeFor2Stars(index)));
    SetText(StarRequirement3, FinishUnder(levels->GetTargetTimeFor3Stars(index)));
    // The total is raised to at least 0 first, because std::clamp needs its lower bound not to
    // exceed the upper. A saved count of 5 in a level with 3 secrets shows as "3/3".
    const int total = std::max(0, levels->GetAmountOfSecretCollectiblesInLevel(index));
    const int found = std::clamp(LevelHooks::Current().CollectedSecretsInLevel(index), 0, total);
    SetText(SecretCollectibleText, std::to_string(found) + "/" + std::to_string(total));
    Show(RequirementParent, !secondRound);
}

void PauseUI::SetMuteTexts() {
    SetText(MusicMuteText, SoundController::GetMusicIsMutedFromPlayerPrefs() ? "MUSIC OFF" : "MUSIC ON");
    SetText(SoundFxMuteText, SoundController::GetSoundFxIsMutedFromPlayerPrefs() ? "SOUND OFF" : "SOUND ON");
}

void PauseUI::OnMusicMuteClicked() {
    // The new state is the opposite of the stored one. With no sound controller to apply it, the
    // pref is written directly, so the choice is still kept.
    const bool muted = !SoundController::GetMusicIsMutedFromPlayerPrefs();
    if (SoundController* sound = SoundController::Instance()) {
        sound->MuteMusic(muted);
    } else {
        SoundController::SetMusicIsMutedFromPlayerPrefs(muted);
    }
    // Reads the pref again, so the label relies on the call above having stored the new state by
    // now.
    SetMuteTexts();
}

void PauseUI::OnSoundFxMuteClicked() {
    const bool muted = !SoundController::GetSoundFxIsMutedFromPlayerPrefs();
    if (SoundController* sound = SoundController::Instance()) {
        sound->MuteSoundFx(muted);
    } else {
        SoundController::SetSoundFxIsMutedFromPlayerPrefs(muted);
    }
    SetMuteTexts();
}

void PauseUI::OnDisable() {
    // Runs however the panel gets disabled, not just through the buttons, and before the level
    // check, so time doesn't stay stopped when there is no level controller.
    engine::Time::SetTimeScale(1.0f);
    SlowTimeZone::NotifyTimeScaleChanged();
    const LevelController* level = LevelController::Instance();
    // In the Null state the HUD gets no resume call from here.
    if (level != nullptr && level->GameState() != GameState::Null) {
        if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(false);
    }
}

void PauseUI::Close() {
    gameObject().SetActive(false);
}

void PauseUI::OnRestartClicked() {
    // Closing an active panel runs OnDisable, so time already runs when the HUD restarts.
    // OnResumeClicked(false) can therefore arrive twice for one click, before the restart and
    // after it.
    Close();
    if (GameUI* hud = GameUI::Instance()) {
        hud->OnRestartButtonClicked();
        hud->OnResumeClicked(false);
    }
}

void PauseUI::OnCheckpointClicked() {
    Close();
    if (GameUI* hud = GameUI::Instance()) {
        hud->OnCheckpointButtonClicked();
        hud->OnResumeClicked(false);
    }
}

void PauseUI::OnMenuClicked() {
    const LevelController* level = LevelController::Instance();
    // Leaving a versus level from the pause panel is reported as a lost tournament, before the
    // panel closes and the HUD goes to the menu.
    if (level != nullptr && level->IsVersusLevel) LevelMenuHooks::Current().OnTournamentLost(true);
    Close();
    if (GameUI* hud = GameUI::Instance()) hud->OnMenuClicked(false);
}

REFLECT(PauseUI, FIELD(CheckpointButton), FIELD(RequirementParent), FIELD(RestartButton), FIELD(LevelNumber),
        FIELD(LevelName), FIELD(StarRequirement2), FIELD(StarRequirement3), FIELD(SecretCollectibleText),
        FIELD(MusicMuteText), FIELD(SoundFxMuteText), METHOD(OnResumeClicked), METHOD(OnRestartClicked),
        METHOD(OnCheckpointClicked), METHOD(OnMenuClicked), METHOD(Close), METHOD(SetPauseMenuTextFields),
        METHOD(OnMusicMuteClicked), METHOD(OnSoundFxMuteClicked));
