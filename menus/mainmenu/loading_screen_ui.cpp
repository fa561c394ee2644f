/*
 * Runs the loading overlay: it animates the title's dots, fills the bar from the scene
 * controller's progress and handles the consent dialog. Awake claims the single instance and makes
 * its object outlive scene changes, and OnDestroy gives the claim back.
 */
#include "menus/mainmenu/loading_screen_ui.h"

#include <algorithm>
#include <string>

#include "core/store/player_prefs_helper.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/scene_controller.h"
#include "online/firebase_common.h"

LoadingScreenUI* LoadingScreenUI::Instance() {
    return engine::Singleton<LoadingScreenUI>::Get();
}

void LoadingScreenUI::Awake() {
    // An overlay that fails the claim stops here, so it is not kept across scene loads.
    if (!engine::Singleton<LoadingScreenUI>::Claim(this)) return;
    engine::DontDestroyOnLoad(gameObject());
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

void LoadingScreenUI::InitializeFirebase() {
    if (!FirebaseCommon::IsInitialized()) FirebaseCommon::Initialize();
}

void LoadingScreenUI::Update() {
    _timeCounter += engine::Time::deltaTime();
    if (_timeCounter >= 0.5f) {
        // Reset to zero instead of reduced by 0.5, so one long frame advances the title by a
        // single step.
        _timeCounter = 0.0f;
        ++_loadingTextPhase;
        if (engine::Text* title = LoadingTitleText.Get())
            title->text =
                "LOADING" + std::string(static_cast<std::size_t>(std::max(_loadingTextPhase - 1, 0)), '.');
        // Phases 1, 2, 3 and 4 draw 0, 1, 2 and 3 dots. After phase 4 the count returns to 0, so
        // the next step shows no dots and the cycle takes four steps, about two seconds.
        if (_loadingTextPhase > 3) _loadingTextPhase = 0;
    }
    const SceneController* scenes = SceneController::Instance();
    if (engine::Image* bar = LoadingBar.Get(); bar != nullptr && scenes != nullptr)
        bar->fillAmount = std::clamp(scenes->LoadinStatus01, 0.0f, 1.0f);
}

REFLECT(LoadingScreenUI, FIELD(LoadingBar), FIELD(LoadingTitleText), FIELD(GdprDialog),
        METHOD(OnGdprDialogClosed), METHOD(InitializeFirebase));
