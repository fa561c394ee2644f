/*
 * Shows a purchase command as a dialog and carries the player's answer back to it.
 * OpenConfirmationWindow stores the command and sets the texts, pictures and buttons from its
 * flags; the button handlers then work on the stored command. It stays stored after the dialog
 * hides, until the next opening replaces it.
 */
#include "menus/dialogs/confirmation_window_ui.h"

#include <string>
#include <utility>

#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/render/render_fields.h"
#include "engine/render/sprite.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/shop/shop_ui.h"
#include "menus/widgets/animator_calls.h"
#include "menus/widgets/menu_sprites.h"

namespace {

using widgets::SetText;
using widgets::Show;
using widgets::ShowObjectOf;

}  // namespace

void ConfirmationWindowUI::OpenConfirmationWindow(std::shared_ptr<Confirmable> confirmable,
                                                  bool showConfirmButton) {
    if (confirmable == nullptr) return;
    latestConfirmable = std::move(confirmable);
    // The parameter is empty after the move, so the rest of the method reads the command through
    // the member.
    const Confirmable& c = *latestConfirmable;
    AnimatorCalls::Trigger(OwnAnimator.Get(), "Appear");
    Show(BgImage.Get(), true);
    SetText(titleText, c.headerText);
    SetText(descriptionText, c.descriptionText);
    // Both texts get the same words. UseSprite decides below which is seen: the large one alone,
    // or the small one together with the picture.
    SetText(smallDescriptionText, c.descriptionText);
    SetText(confirmButtonTextResouce, std::to_string(c.price));
    SetText(confirmButtonTextAgree, "Yes");
    ShowObjectOf(confirmButtonTextResouce, c.UseResourceButton);
    ShowObjectOf(buttonResourceImage, c.UseResourceButton);
    ShowObjectOf(confirmButtonTextAgree, !c.UseResourceButton);
    if (c.UseResourceButton) {
        std::shared_ptr<engine::Sprite> icon;
        // "Watch" overwrites the number written above, so this has to follow the general price
        // text.
        if (c.price <= 0) {
            icon = AdSprite;
            SetText(confirmButtonTextResouce, "Watch");
        } else {
            icon = c.usedResource == PurchaseResourceTypes::Gems ? GemSprite : CoinsSprite;
        }
        if (engine::Image* image = buttonResourceImage.Get()) image->sprite = icon;
    }
    ShowObjectOf(declineButtonText, !c.UseResourceButtonForDecline);
    Show(declineButtonTextResourceHolder.Get(), c.UseResourceButtonForDecline);
    Show(declineButtonBaseHolder.Get(), !c.UseResourceButtonForDecline);
    ShowObjectOf(descriptionText, !c.UseSprite);
    ShowObjectOf(descriptionImage, c.UseSprite);
    ShowObjectOf(smallDescriptionText, c.UseSprite);
    if (c.UseSprite) {
        if (engine::Image* image = descriptionImage.Get()) image->sprite = MenuSprites::Load(c.UsedSprite);
    }
    // With the yes button hidden there is nothing to refuse, so the remaining button reads
    // "Close".
    SetText(declineButtonText, showConfirmButton ? "No" : "Close");
    Show(ConfirmButton.Get(), showConfirmButton);
    ColorAgreeButton();
}

// White means the price can be paid, red that it cannot. CanPurchase also flashes the menu's
// counter when the balance is short, so merely opening the dialog for such a price flashes it.
void ConfirmationWindowUI::ColorAgreeButton() {
    if (latestConfirmable == nullptr || !latestConfirmable->UseResourceButton) return;
    if (engine::Text* label = confirmButtonTextResouce.Get()) {
        label->color =
            latestConfirmable->CanPurchase() ? engine::Color::white() : engine::Color(1.0f, 0.0f, 0.0f, 1.0f);
    }
}

void ConfirmationWindowUI::OnYesPressed() {
    // The command may reopen this dialog with another one, so it is held for the whole call.
    const std::shared_ptr<Confirmable> command = latestConfirmable;
    if (command == nullptr) return;
    const bool done =
        command->callBack ? command->ConfirmPurchase(command->callBack) : command->ConfirmPurchase();
    if (!done) {
        // The balance may have changed since the dialog opened, so the price is coloured again.
        ColorAgreeButton();
        return;
    }
    // If the command opened this dialog with another question, the stored command differs by now,
    // and hiding would close the new question.
    if (latestConfirmable == command) Hide();
    MainMenuUI* menu = MainMenuUI::Instance();
    // The purchase may have changed the balances, so an open shop recolours its price tags; a
    // closed one is left alone.
    if (::ShopUI* shop = menu != nullptr ? menu->ShopUI.Get() : nullptr;
        shop != nullptr && shop->isActiveAndEnabled())
        shop->RecolorAllExchangePriceTags();
}

// Hides first, so a decline callback that opens this dialog again does not have its new question
// hidden right after. The local pointer keeps the command alive while its callback runs.
void ConfirmationWindowUI::OnNoPressed() {
    const std::shared_ptr<Confirmable> command = latestConfirmable;
    Hide();
    if (command != nullptr && command->declineCallBack) command->declineCallBack();
}

// Unlike "No", closing does not run declineCallBack.
void ConfirmationWindowUI::OnClosePressed() {
    Hide();
}

// With a hide animation the object stays active, and only the backdrop is switched off here.
void ConfirmationWindowUI::Hide() {
    AnimatorCalls::Trigger(OwnAnimator.Get(), "Hide");
    Show(BgImage.Get(), false);
    // Without an authored hide animation the dialog's own object goes.
    if (!AnimatorCalls::HasTrigger(OwnAnimator.Get(), "Hide")) gameObject().SetActive(false);
}

REFLECT(ConfirmationWindowUI, FIELD(OwnAnimator), FIELD(BgImage), FIELD(descriptionImage),
        FIELD(buttonResourceImage), FIELD(titleText), FIELD(descriptionText), FIELD(smallDescriptionText),
        FIELD(declineButtonText), FIELD(confirmButtonTextResouce), FIELD(confirmButtonTextAgree),
        FIELD(ConfirmButton), FIELD(declineButtonTextResourceHolder), FIELD(declineButtonBaseHolder),
        FIELD(GemSprite), FIELD(CoinsSprite), FIELD(AdSprite), METHOD(OnYesPressed), METHOD(OnNoPressed),
        METHOD(OnClosePressed));
