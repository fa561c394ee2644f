#pragma once

#include <memory>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "menus/dialogs/confirmable.h"

namespace engine {
class Animator;
class Image;
class Sprite;
class Text;
}  // namespace engine

// The menu's one yes/no dialog for a purchase command. It keeps the last command it was opened with; yes
// runs the command (with its callback when it has one). A purchase that failed leaves the dialog open, the
// counter of the missing currency flashing, so the player sees why nothing happened.
class ConfirmationWindowUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    std::shared_ptr<Confirmable> latestConfirmable;
    engine::Ref<engine::Animator> OwnAnimator;  // triggers "Appear" and "Hide"
    engine::Ref<engine::SceneObject> BgImage;   // full-screen backdrop
    engine::Ref<engine::Image> descriptionImage;
    engine::Ref<engine::Image> buttonResourceImage;
    engine::Ref<engine::Text> titleText;
    engine::Ref<engine::Text> descriptionText;
    engine::Ref<engine::Text> smallDescriptionText;
    engine::Ref<engine::Text> declineButtonText;
    engine::Ref<engine::Text> confirmButtonTextResouce;  // the price on the yes button
    engine::Ref<engine::Text> confirmButtonTextAgree;    // "Yes"
    engine::Ref<engine::SceneObject> ConfirmButton;
    engine::Ref<engine::SceneObject> declineButtonTextResourceHolder;
    engine::Ref<engine::SceneObject> declineButtonBaseHolder;
    std::shared_ptr<engine::Sprite> GemSprite;
    std::shared_ptr<engine::Sprite> CoinsSprite;
    std::shared_ptr<engine::Sprite> AdSprite;

    // Called by the main menu after it activated this object.
    void OpenConfirmationWindow(std::shared_ptr<Confirmable> confirmable, bool showConfirmButton);
    void ColorAgreeButton();
    void OnYesPressed();
    void OnNoPressed();
    void OnClosePressed();

private:
    void Hide();
};
