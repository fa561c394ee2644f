/*
 * Shows an amount of currency and removes itself after use: CloseScreen first tells the main menu,
 * then deactivates the object, whose OnDisable destroys it.
 */
#include "menus/rewards/currency_reward_screen.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "menus/widgets/animator_calls.h"

void CurrencyRewardScreen::SetAmountOfCurrency(int amount) {
    if (engine::Text* text = CurrencyAmountText.Get()) text->text = std::to_string(amount);
}

void CurrencyRewardScreen::OnSkipToEndPressed() {
    AnimatorCalls::Trigger(OwnAnimator.Get(), "Skip");
}

void CurrencyRewardScreen::CloseScreen() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->OnCurrencyRewardClosed();
    gameObject().SetActive(false);
}

// Disabling the pop-up by another route destroys it too, so it cannot be hidden and shown again.
void CurrencyRewardScreen::OnDisable() {
    engine::Destroy(gameObject());
}

REFLECT(CurrencyRewardScreen, FIELD(CurrencyAmountText), FIELD(OwnAnimator), METHOD(OnSkipToEndPressed),
        METHOD(CloseScreen));
