#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine

// The menu's player card: name and experience level, faded in and out with the menu's states. The
// experience count-up and its notification queue are not built yet: the card shows the level reached.
class PlayerInformationHolderUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> PlayerNameText;
    engine::Ref<engine::Text> PlayerLevelText;
    engine::Ref<engine::CanvasGroup> OwnCanvasGroup;
    float FadeTime = 0.2f;  // s

    // A fade; a change stops the one under way and starts from the alpha shown.
    void SetVisibility(bool visible);
    void SetPlayerName();
    void StartNotificationProcess() { Refresh(); }
    void StartNextNotification() { Refresh(); }
    void ResetNotificationQueue() {}
    void Refresh();

protected:
    void OnEnable() override { Refresh(); }
    void OnDestroy() override { fade_.Kill(false); }

private:
    engine::Tween fade_;
};
