/*
 * Keeps the loading bar level with the scene controller's progress and answers questions about the
 * overlay and its consent dialog. Awake registers the instance that Instance returns, and
 * OnDestroy releases it. Closing the dialog hides it and stores the shown flag in the player
 * preferences.
 */
#include "menus/loading_screen_ui.h"

#include "core/store/player_prefs_helper.h"
#include "engine/base/mathf.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "engine/ui/slider.h"
#include "level/scene_controller.h"

LoadingScreenUI* LoadingScreenUI::Instance() {
    return engine::Singleton<LoadingScreenUI>::Get();
}

void LoadingScreenUI::Awake() {
    engine::Singleton<LoadingScreenUI>::Set(this);
}

void LoadingScreenUI::OnDestroy() {
    engine::Singleton<LoadingScreenUI>::Release(this);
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
    // Without a bar or a scene controller, the bar keeps its last value for this frame.
    if (bar == nullptr || scenes == nullptr) return;
    bar->SetValue(engine::Mathf::Clamp01(scenes->LoadinStatus01));
}

REFLECT(LoadingScreenUI, FIELD(ProgressBar), FIELD(GdprDialog), METHOD(OnGdprDialogClosed));
