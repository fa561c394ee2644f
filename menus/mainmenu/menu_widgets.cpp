/*
 * Runs three menu widgets: the side bar's highlight, the resource counters with their shortage
 * flash, and the blur backdrop. The side bar's screen handlers only ask the menu for a state and
 * change no colour; SetAccordingToState turns a state into the lit button. The counters copy the
 * store's amounts when told to, while their flash advances in Update. The blur runs on a tween
 * that each visibility change kills first.
 */
#include "menus/mainmenu/menu_widgets.h"

#include <algorithm>
#include <string>

#include "core/store/local_data_manager.h"
#include "engine/render/render_fields.h"
#include "engine/render/sprite.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/tween/tween_ui.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/mainmenu/main_menu_ui.h"

// ---- Side bar ----

void SideBarUI::OnSideBarButtonPressed(int index) {
    // Empty entries are skipped but keep their position, so indices still match the authored
    // order. An index outside the list leaves all buttons in the inactive colour.
    for (std::size_t i = 0; i < SideBarButtons.size(); ++i) {
        if (engine::Image* image = SideBarButtons[i].Get())
            image->color = static_cast<int>(i) == index ? ActiveColor : DeactiveColor;
    }
}

void SideBarUI::SetAccordingToState(MainMenuState state) {
    switch (state) {
        case MainMenuState::CustomizeCharacter:
        case MainMenuState::CustomizeBike:
            OnSideBarButtonPressed(3);
            break;
        // The Tournament button leads to the game mode selection, so that state lights index 1.
        case MainMenuState::GameModeSelection:
            OnSideBarButtonPressed(1);
            break;
        case MainMenuState::Shop:
            OnSideBarButtonPressed(2);
            break;
        default:  // Levels, Tournament, PvpScreen, Null, Garage
            OnSideBarButtonPressed(0);
            break;
    }
}

void SideBarUI::OnLevelsPressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuState(MainMenuState::Levels);
}
void SideBarUI::OnTournamentPressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuToGameModeSelectionScreen();
}
void SideBarUI::OnShopPressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuState(MainMenuState::Shop);
}
void SideBarUI::OnBikePressed() {
    if (MainMenuUI* menu = MainMenuUI::Instance()) menu->SetMainMenuState(MainMenuState::CustomizeBike);
}

REFLECT(SideBarUI, FIELD(ActiveColor), FIELD(DeactiveColor), FIELD(SideBarButtons),
        METHOD(OnSideBarButtonPressed), METHOD(OnLevelsPressed), METHOD(OnTournamentPressed),
        METHOD(OnShopPressed), METHOD(OnBikePressed));

// ---- Resource counters ----

void ResourceInfoUI::Start() {
    // These captured colours are what a flash starts from and returns to, so they are read here
    // from the authored texts.
    if (GemText) DefaultColorGem = GemText->color;
    if (CoinText) DefaultColorCoin = CoinText->color;
    SetTextValues();
}

void ResourceInfoUI::SetTextValues() {
    const LocalDataManager* store = LocalDataManager::Instance();
    if (store == nullptr) return;
    if (CoinText) CoinText->text = std::to_string(store->Coins());
    if (GemText) GemText->text = std::to_string(store->Gems());
    if (TicketAmount) TicketAmount->text = std::to_string(store->TournamentTickets());
}

void ResourceInfoUI::FlashNoResources(PurchaseResourceTypes resource) {
    // Both counters are reset because a flash may still be running on the other one; once
    // currentText changes, Update would no longer restore it.
    if (GemText) GemText->color = DefaultColorGem;
    if (CoinText) CoinText->color = DefaultColorCoin;
    const bool gems = resource == PurchaseResourceTypes::Gems;
    // Any resource other than Gems flashes the coin counter.
    currentText = gems ? GemText : CoinText;
    currentDefaultColor = gems ? DefaultColorGem : DefaultColorCoin;
    timeElapsed = 0.0f;
    flashRunning = true;
}

void ResourceInfoUI::Update() {
    if (!flashRunning) return;
    engine::Text* text = currentText.Get();
    // Ends on the exact default colour, whatever value the curve has at its end.
    if (timeElapsed > NoResourceDuration) {
        if (text != nullptr) text->color = currentDefaultColor;
        flashRunning = false;
        return;
    }
    // A duration of zero gives progress 1 instead of a division by zero: the curve's end value
    // shows for one frame, and the flash ends once time has been added.
    const float progress = NoResourceDuration > 0.0f ? timeElapsed / NoResourceDuration : 1.0f;
    const float k = std::clamp(NoResourceCurve.Evaluate(progress), 0.0f, 1.0f);
    // With the default linear curve and 0.5 s, at 0.25 s k is 0.5, so white blended toward red
    // shows as (1, 0.5, 0.5).
    if (text != nullptr) text->color = currentDefaultColor + (FlashColor - currentDefaultColor) * k;
    timeElapsed += engine::Time::deltaTime();
}

REFLECT(ResourceInfoUI, FIELD(CoinText), FIELD(GemText), FIELD(TicketAmount), FIELD(NoResourceCurve),
        FIELD(NoResourceDuration), FIELD(FlashColor), METHOD(SetTextValues));

// ---- Blur backdrop ----

bool BlurImageOptions::IsShownFor(MainMenuCameraState cameraState) {
    // Compares enum positions, so a camera state inserted between Levels and Tournament would get
    // the blur as well.
    const int c = static_cast<int>(cameraState);
    return c >= static_cast<int>(MainMenuCameraState::Levels) &&
           c <= static_cast<int>(MainMenuCameraState::Tournament);
}

void BlurImageOptions::AdjustBlurVisibility(MainMenuCameraState cameraState, MainMenuState state) {
    engine::Image* image = BlurImage.Get();
    // Comes before the early returns, so an old fade cannot go on changing the alpha after the
    // menu is hidden.
    fade_.Kill(false);
    if (state == MainMenuState::Null) {
        if (image != nullptr && image->gameObject().activeSelf()) image->gameObject().SetActive(false);
        return;
    }
    // Null switches the image object off without a fade, so it must be active again before a new
    // fade can be seen.
    if (image != nullptr && !image->gameObject().activeSelf()) image->gameObject().SetActive(true);
    engine::CanvasGroup* group = OwnCanvasGroup.Get();
    if (group == nullptr) return;
    const bool shown = IsShownFor(cameraState);
    // With a fade length of 0.25 s the delayed case starts to rise at 0.25 s and is full at 0.5 s.
    // A fade out takes the other branch and starts at once.
    if (blurStartTimeFromEnable > 0.0f && shown) {
        fade_ = engine::TweenUI::Alpha(*group, 1.0f, blurTimeTillFinished).SetDelay(blurTimeTillFinished);
    } else {
        fade_ = engine::TweenUI::Alpha(*group, shown ? 1.0f : 0.0f, blurTimeTillFinished);
    }
}

void BlurImageOptions::SetCorrectSprite(MainMenuCameraState state) {
    engine::Image* image = BlurImage.Get();
    if (image == nullptr) return;
    if (state == MainMenuCameraState::Settings) {
        image->sprite = SettingsSprite;
    } else if (state == MainMenuCameraState::Shop) {
        image->sprite = ShopSprite;
    } else {
        // Levels and Tournament share this picture, as does every camera state that shows no blur.
        image->sprite = LevelSelectSprite;
    }
}

void BlurImageOptions::OnDestroy() {
    // Stops a running fade so that it does not outlive the component that started it.
    fade_.Kill(false);
}

REFLECT(BlurImageOptions, FIELD(blurStartTimeFromEnable), FIELD(blurTimeTillFinished), FIELD(OwnCanvasGroup),
        FIELD(BlurImage), FIELD(LevelSelectSprite), FIELD(SettingsSprite), FIELD(ShopSprite));
