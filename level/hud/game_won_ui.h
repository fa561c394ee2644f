#pragma once

#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

// The level-won panel: filled in each time it is shown with the level's code, the run time, the personal
// best (the best stored before this run, so a new record shows its badge) and the stars of the run.
class GameWonUI : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> NewPersonalBestObject;
    engine::Ref<engine::Text> TimeText;
    engine::Ref<engine::Text> PersonalBestText;
    engine::Ref<engine::Text> LevelNameText;
    engine::Ref<engine::Text> LevelNumberText;
    // First, second and third star; the first starsGot are shown.
    std::vector<engine::Ref<engine::SceneObject>> Stars;

    int StarsGot() const { return starsGot_; }
    // Fills the panel from the finished run; nothing without a level controller or before the run is over.
    void SetGameWonUI();

protected:
    void OnEnable() override { SetGameWonUI(); }

private:
    int starsGot_ = 0;
};
