#include "level/hud/pause_ui.h"

#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/menu_hooks.h"
#include "level/objects/zones/slow_time_zone.h"

void PauseUI::OnEnable() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr) return;
    engine::Time::SetTimeScale(level->IsVersusLevel ? 1.0f : 0.0f);
    SlowTimeZone::NotifyTimeScaleChanged();  // a slow-motion zone holds still under the pause
    if (engine::SceneObject* b = CheckpointButton.Get())
        b->SetActive(level->IsCheckpointReached() && !level->IsVersusLevel);
    if (engine::SceneObject* b = RestartButton.Get()) b->SetActive(!level->IsVersusLevel);
}

void PauseUI::OnDisable() {
    engine::Time::SetTimeScale(1.0f);
    SlowTimeZone::NotifyTimeScaleChanged();
    const LevelController* level = LevelController::Instance();
    if (level != nullptr && level->GameState() != GameState::Null) {
        if (GameUI* hud = GameUI::Instance()) hud->OnResumeClicked(false);
    }
}

void PauseUI::Close() {
    gameObject().SetActive(false);
}

void PauseUI::OnRestartClicked() {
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
    if (level != nullptr && level->IsVersusLevel) LevelMenuHooks::Current().OnTournamentLost(true);
    Close();
    if (GameUI* hud = GameUI::Instance()) hud->OnMenuClicked(false);
}

REFLECT(PauseUI, FIELD(CheckpointButton), FIELD(RestartButton), METHOD(OnResumeClicked),
        METHOD(OnRestartClicked), METHOD(OnCheckpointClicked), METHOD(OnMenuClicked), METHOD(Close));
