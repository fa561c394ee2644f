#include "level/hud/game_won_ui.h"

#include <algorithm>

#include "core/progress/level_data_manager.h"
#include "engine/base/text_format.h"
#include "engine/scene/reflection.h"
#include "engine/ui/text.h"
#include "level/level_controller.h"

namespace {
void SetText(const engine::Ref<engine::Text>& text, std::string value) {
    if (engine::Text* t = text.Get()) t->text = std::move(value);
}
}  // namespace

void GameWonUI::SetGameWonUI() {
    const LevelController* level = LevelController::Instance();
    if (level == nullptr || level->GameState() != GameState::GameOver) return;
    LevelDataManager* levels = LevelDataManager::Instance();
    const int index = level->LevelIndex();
    const float t = level->GameTime();
    const float best = levels ? levels->GetBestLevelTime(index) : t;
    const float t2 = levels ? levels->GetTargetTimeFor2Stars(index) : 0.0f;
    const float t3 = levels ? levels->GetTargetTimeFor3Stars(index) : 0.0f;
    if (engine::SceneObject* badge = NewPersonalBestObject.Get()) badge->SetActive(t < best);
    starsGot_ = t <= t3 ? 3 : t <= t2 ? 2 : 1;
    for (std::size_t i = 0; i < Stars.size(); ++i) {
        if (engine::SceneObject* star = Stars[i].Get()) star->SetActive(static_cast<int>(i) < starsGot_);
    }
    SetText(TimeText, "Time: " + engine::FormatFixed(t, 2));
    SetText(PersonalBestText, "Personal best: " + engine::FormatFixed(std::min(t, best), 2));
    SetText(LevelNameText, levels ? levels->GetLevelName(index) : "");
    SetText(LevelNumberText, levels ? levels->GetLevelCode(index) : "");
}

REFLECT(GameWonUI, FIELD(NewPersonalBestObject), FIELD(TimeText), FIELD(PersonalBestText),
        FIELD(LevelNameText), FIELD(LevelNumberText), FIELD(Stars));
