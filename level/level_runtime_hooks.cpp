#include "level/level_runtime_hooks.h"

#include "level/level_controller.h"

bool LevelRuntimeHooks::IsTestMode() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->DEBUG_TESTAUSTILA;
}

bool LevelRuntimeHooks::IsVersusLevel() const {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->IsVersusLevel;
}

void LevelRuntimeHooks::Install() {
    static LevelRuntimeHooks hooks;
    LevelHooks::Set(&hooks);
}
