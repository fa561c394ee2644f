/*
 * Fills one reward window for several occasions and closes it again. SetToState sets the buttons,
 * picture, text and title together on each call, so nothing from an earlier state remains when the
 * window is reused. OnJoinTournamentPressed switches the menu first and then closes through
 * OnOKPressed.
 */
#include "menus/rewards/daily_free_ticket_window.h"

#include "core/ui/widget_switches.h"
#include "engine/render/render_fields.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"
#include "engine/scene/asset_ref.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/mainmenu/main_menu_ui.h"

namespace {

using widgets::Show;

}  // namespace

std::string DailyFreeTicketWindow::TitleFor(RewardedState state) {
    switch (state) {
        case RewardedState::RewardedAdTicket:
            return "Free Ticket";
        case RewardedState::RewardedAdItem:
            return "Free Item";
        case RewardedState::RewardedAdTestDrive:
            return "Test drive unlocked";
        case RewardedState::ItemPurchased:
            return "Item Bought";
        case RewardedState::BikePurchased:
            return "Bike Bought";
        // DailyTicket lands here, as does any other state without a case of its own.
        default:
            return "Daily Free Reward";
    }
}

void DailyFreeTicketWindow::SetToState(RewardedState state, const std::string& sprite,
                                       const std::string& breadText) {
    // The daily ticket offers two buttons, the way there and a small OK; other states have the
    // middle OK alone.
    const bool daily = state == RewardedState::DailyTicket;
    Show(TakeMeThereButton, daily);
    Show(SmallOkButton, daily);
    Show(MiddleOkButton, !daily);
    if (engine::Image* image = RewardImage.Get()) {
        std::shared_ptr<engine::Sprite> picture;
        if (!sprite.empty()) {
            std::string error;
            if (auto texture = engine::AssetLoaders::Load<engine::Texture>(sprite, error))
                picture = engine::Sprite::Create(texture);
        }
        // picture is still null after an empty path or a failed load, and the ticket picture then
        // stands in.
        image->sprite = picture != nullptr ? picture : TicketSprite;
    }
    if (engine::Text* description = DescriptionText.Get()) description->text = breadText;
    if (engine::Text* title = TitleText.Get()) title->text = TitleFor(state);
}

void DailyFreeTicketWindow::OnOKPressed() {
    // With a Holder set, that object is switched off instead of the window's own, so it is also
    // the one to switch on again.
    engine::SceneObject* holder = Holder ? Holder.Get() : &gameObject();
    holder->SetActive(false);
}

void DailyFreeTicketWindow::OnJoinTournamentPressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuToGameModeSelectionScreen();
    OnOKPressed();
}

REFLECT(DailyFreeTicketWindow, FIELD(TakeMeThereButton), FIELD(SmallOkButton), FIELD(MiddleOkButton),
        FIELD(RewardImage), FIELD(TitleText), FIELD(DescriptionText), FIELD(TicketSprite), FIELD(Holder),
        METHOD(OnOKPressed), METHOD(OnJoinTournamentPressed));
