#pragma once

#include <memory>
#include <string>

#include "core/hooks/main_menu_hooks.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

// The menu's reward pop-up: a title by the kind of reward, a picture and a line of text, with OK (and,
// for the daily ticket, a button to the tournament). It sits inside a holder object that the menu shows.
class DailyFreeTicketWindow : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    using RewardedState = MainMenuHooks::RewardedState;

    engine::Ref<engine::SceneObject> TakeMeThereButton;
    engine::Ref<engine::SceneObject> SmallOkButton;
    engine::Ref<engine::SceneObject> MiddleOkButton;
    engine::Ref<engine::Image> RewardImage;
    engine::Ref<engine::Text> TitleText;
    engine::Ref<engine::Text> DescriptionText;
    std::shared_ptr<engine::Sprite> TicketSprite;
    engine::Ref<engine::SceneObject> Holder;  // the object the menu shows; this object when unset

    // sprite: a content path of a picture; empty for the ticket.
    void SetToState(RewardedState state, const std::string& sprite, const std::string& breadText);
    void OnOKPressed();
    void OnJoinTournamentPressed();

    static std::string TitleFor(RewardedState state);
};
