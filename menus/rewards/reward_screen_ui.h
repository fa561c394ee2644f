#pragma once

#include <vector>

#include "core/catalogues/item_catalogue.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

// The chest screen: what a chest held, already given by the menu when it opens. The chest animation and
// the item cells are not built yet: the items are listed by name and the screen closes with its button.
class RewardScreenUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> ItemsText;

    // Ignored while a chest is shown.
    void StartRewardProcedure(const std::vector<SingleItemData>& items);
    void CloseScreen();
    bool IsRunning() const { return rewardProcedureRunning; }

private:
    bool rewardProcedureRunning = false;
};
