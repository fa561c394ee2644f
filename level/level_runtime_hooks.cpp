#include "level/level_runtime_hooks.h"

#include "level/game_ui.h"
#include "level/level_controller.h"

bool LevelRuntimeHooks::IsTestMode() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->DEBUG_TESTAUSTILA;
}

bool LevelRuntimeHooks::IsVersusLevel() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->IsVersusLevel;
}

int LevelRuntimeHooks::GainedPointsTotal() const {
    const GameUI* ui = GameUI::Instance();
    if (ui == nullptr) return 0;
    const std::vector<int> points = ui->GetGainedPointsDuringGame();
    return points.empty() ? 0 : points.back();
}

void LevelRuntimeHooks::Install() {
    static LevelRuntimeHooks hooks;
    LevelHooks::Set(&hooks);
}
