#include "menus/rewards/reward_screen_ui.h"

#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

void RewardScreenUI::StartRewardProcedure(const std::vector<SingleItemData>& items) {
    if (rewardProcedureRunning) return;
    rewardProcedureRunning = true;
    std::string list;
    for (const SingleItemData& item : items)
        list += (list.empty() ? "" : "\n") + item.ItemName;
    if (engine::Text* text = ItemsText.Get()) text->text = list;
}

void RewardScreenUI::CloseScreen() {
    rewardProcedureRunning = false;
    gameObject().SetActive(false);
}

REFLECT(RewardScreenUI, FIELD(ItemsText), METHOD(CloseScreen));
