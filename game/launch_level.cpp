/*
 * Decides, each time the frame loop asks, whether the level from the command line can start. It
 * answers Waiting until the controllers exist and the start-up is done, then refuses an unknown or
 * locked level, and otherwise leaves the loading to the menu.
 */
#include "game/launch_level.h"

#include "core/dev/dev_mode.h"
#include "core/progress/level_data_manager.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"

LaunchLevelStep TryStartLaunchLevel(int levelIndex, std::string& refusal) {
    SceneController* scenes = SceneController::Instance();
    MainMenuUI* menu = MainMenuUI::Instance();
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (scenes == nullptr || menu == nullptr || levels == nullptr || !scenes->IsStartUpDone())
        return LaunchLevelStep::Waiting;
    const std::string name = "level " + std::to_string(levelIndex);
    if (!levels->HasLevel(levelIndex)) {
        refusal = "there is no " + name;
        return LaunchLevelStep::Refused;
    }
    if (levels->IsLevelLocked(levelIndex) && !DevMode::IsOn()) {
        refusal = name + " is locked for this player (--dev opens it)";
        return LaunchLevelStep::Refused;
    }
    // A first level still loading must finish before another load replaces it.
    if (scenes->IsLevelLoaded() && !scenes->IsReady()) return LaunchLevelStep::Waiting;
    // A level that is already loaded and ready is not started twice, but Started is still returned
    // so the caller stops asking.
    if (!(scenes->IsLevelLoaded() && scenes->CurrentIndex() == levelIndex)) menu->StartLevel(levelIndex);
    return LaunchLevelStep::Started;
}
