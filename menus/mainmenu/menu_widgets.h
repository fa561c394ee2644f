#pragma once

#include <vector>

#include "core/catalogues/item_catalogue.h"
#include "engine/anim/animation_curve.h"
#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/tween/tween.h"
#include "menus/mainmenu/main_menu_state.h"

namespace engine {
class CanvasGroup;
class Image;
class Sprite;
class Text;
}  // namespace engine

// The menu's side bar: one button per screen (authored in the order Levels, Tournament, Shop, Bike), the
// current screen's in the active colour.
class SideBarUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Color ActiveColor = engine::Color::white();
    engine::Color DeactiveColor{0.55f, 0.55f, 0.55f, 1.0f};
    std::vector<engine::Ref<engine::Image>> SideBarButtons;

    void OnSideBarButtonPressed(int index);
    void SetAccordingToState(MainMenuState state);
    void OnLevelsPressed();
    void OnTournamentPressed();
    void OnShopPressed();
    void OnBikePressed();
};

// The coin, gem and ticket counters, and the flash of a counter whose currency ran short.
class ResourceInfoUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> CoinText;
    engine::Ref<engine::Text> GemText;
    engine::Ref<engine::Text> TicketAmount;
    engine::AnimationCurve NoResourceCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);  // over 0..1
    float NoResourceDuration = 0.5f;                                                      // s
    engine::Color DefaultColorGem = engine::Color::white();
    engine::Color DefaultColorCoin = engine::Color::white();
    engine::Color FlashColor{1.0f, 0.0f, 0.0f, 1.0f};

    // The save store's amounts as plain decimal integers.
    void SetTextValues();
    // A second flash restarts the first, whose text returns to its colour at once.
    void FlashNoResources(PurchaseResourceTypes resource);
    bool IsFlashing() const { return flashRunning; }

protected:
    void Start() override;
    void Update() override;

private:
    bool flashRunning = false;
    float timeElapsed = 0.0f;
    engine::Ref<engine::Text> currentText;
    engine::Color currentDefaultColor;
};

// The blur backdrop behind the level map, the settings, the shop and the tournament screens. A change
// stops the fade under way and starts its own from the alpha shown, so one switch fades one way only.
class BlurImageOptions : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    float blurStartTimeFromEnable = 0.0f;  // s; above 0, a fade in waits blurTimeTillFinished first
    float blurTimeTillFinished = 0.25f;    // s, length of a fade
    engine::Ref<engine::CanvasGroup> OwnCanvasGroup;
    engine::Ref<engine::Image> BlurImage;
    std::shared_ptr<engine::Sprite> LevelSelectSprite;
    std::shared_ptr<engine::Sprite> SettingsSprite;
    std::shared_ptr<engine::Sprite> ShopSprite;

    void AdjustBlurVisibility(MainMenuCameraState cameraState, MainMenuState state);
    void SetCorrectSprite(MainMenuCameraState state);
    // Whether the camera's screens are shown over the blur (Levels, Settings, Shop, Tournament).
    static bool IsShownFor(MainMenuCameraState cameraState);

protected:
    void OnDestroy() override;

private:
    engine::Tween fade_;
};
