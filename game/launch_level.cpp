#include "game/launch_level.h"

#include "level/scene_controller.h"
#include "menus/main_menu_ui.h"

bool TryStartLaunchLevel(int levelIndex) {
    SceneController* scenes = SceneController::Instance();
    MainMenuUI* menu = MainMenuUI::Instance();
    if (scenes == nullptr || menu == nullptr || !scenes->IsStartUpDone()) return false;
    // A first level still loading must finish before another load replaces it.
    if (scenes->IsLevelLoaded() && !scenes->IsReady()) return false;
    if (!(scenes->IsLevelLoaded() && scenes->CurrentIndex() == levelIndex)) menu->StartLevel(levelIndex);
    return true;
}
