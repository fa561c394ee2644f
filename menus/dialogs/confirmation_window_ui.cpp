#include "menus/dialogs/confirmation_window_ui.h"

#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"

void ConfirmationWindowUI::OpenConfirmationWindow(const Confirmable& confirmable, bool showConfirmButton) {
    if (engine::Text* header = HeaderText.Get()) header->text = confirmable.headerText;
    if (engine::Text* description = DescriptionText.Get()) description->text = confirmable.descriptionText;
    if (engine::SceneObject* confirm = ConfirmButton.Get()) confirm->SetActive(showConfirmButton);
    const auto* callBack = dynamic_cast<const CallBackConfirmable*>(&confirmable);
    onConfirm_ = callBack != nullptr ? callBack->callBack : std::function<void()>();
    onDecline_ = callBack != nullptr ? callBack->declineCallBack : std::function<void()>();
}

void ConfirmationWindowUI::OnConfirmPressed() {
    std::function<void()> confirmed = std::move(onConfirm_);
    onConfirm_ = {};
    onDecline_ = {};
    gameObject().SetActive(false);
    if (confirmed) confirmed();
}

void ConfirmationWindowUI::OnClosePressed() {
    std::function<void()> declined = std::move(onDecline_);
    onConfirm_ = {};
    onDecline_ = {};
    gameObject().SetActive(false);
    if (declined) declined();
}

REFLECT(ConfirmationWindowUI, FIELD(HeaderText), FIELD(DescriptionText), FIELD(ConfirmButton),
        METHOD(OnConfirmPressed), METHOD(OnClosePressed));
