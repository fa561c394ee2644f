#include "menus/loading_screen_ui.h"

#include "core/store/player_prefs_helper.h"
#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/ui/slider.h"
#include "level/scene_controller.h"

namespace {
engine::Ref<LoadingScreenUI>& InstanceSlot() {
    static engine::Ref<LoadingScreenUI> instance;
    return instance;
}
}  // namespace

LoadingScreenUI* LoadingScreenUI::Instance() {
    return InstanceSlot().Get();
}

void LoadingScreenUI::Awake() {
    InstanceSlot().Reset(this);
}

void LoadingScreenUI::OnDestroy() {
    if (InstanceSlot().Get() == this) InstanceSlot().Reset();
}

bool LoadingScreenUI::IsOn() const {
    return gameObject().activeSelf();
}

bool LoadingScreenUI::IsGdprDialogOpen() const {
    const engine::SceneObject* dialog = GdprDialog.Get();
    return dialog != nullptr && dialog->activeSelf();
}

void LoadingScreenUI::OnGdprDialogClosed() {
    if (engine::SceneObject* dialog = GdprDialog.Get()) dialog->SetActive(false);
    PlayerPrefsHelper::SetIsGDPRShown(true);
}

void LoadingScreenUI::Update() {
    engine::Slider* bar = ProgressBar.Get();
    const SceneController* scenes = SceneController::Instance();
    if (bar == nullptr || scenes == nullptr) return;
    bar->SetValue(engine::Mathf::Clamp01(scenes->LoadinStatus01));
}

REFLECT(LoadingScreenUI, FIELD(ProgressBar), FIELD(GdprDialog), METHOD(OnGdprDialogClosed));
