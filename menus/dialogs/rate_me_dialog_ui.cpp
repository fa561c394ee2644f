/*
 * Decides from the number of completed levels and two stored preferences whether to ask for a
 * rating, and records the answer. TryToOpenRateMeDialog reads what the three answer handlers
 * write, and each handler ends by starting Close.
 */
#include "menus/dialogs/rate_me_dialog_ui.h"

#include "core/progress/level_data_manager.h"
#include "engine/anim/animator.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "online/services/online_services.h"
#include "services/service_settings.h"

namespace {

void SetActive(const engine::Ref<engine::SceneObject>& object, bool on) {
    if (engine::SceneObject* o = object.Get(); o != nullptr && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

int RateMeDialogUI::CompletedLevels() const {
    LevelDataManager* levels = LevelDataManager::Instance();
    // Without a level manager the count is 0, which is below the default first level, so the
    // dialog stays closed.
    return levels != nullptr ? levels->GetAmountOfLevelsCompleted() : 0;
}

bool RateMeDialogUI::TryToOpenRateMeDialog() {
    if (gameObject().activeSelf()) return false;
    const int completed = CompletedLevels();
    // Three things hold the dialog back: too few levels, a later date set by "no", or a rated mark
    // above 0.
    if (completed < firstTimeShownLevel ||
        completed < engine::Preferences::GetInt(playerPrefsNextTimeKey, 0) ||
        engine::Preferences::GetInt(playerPrefsRatedKey, 0) > 0) {
        gameObject().SetActive(false);
        return false;
    }
    gameObject().SetActive(true);
    if (engine::Animator* animator = ownAnimator.Get()) animator->SetTrigger("Appear");
    SetActive(RayCastBlocker, true);
    return true;
}

void RateMeDialogUI::OnYesClicked() {
    // Stored before the page is looked up, so "yes" ends the asking even when no page is set.
    engine::Preferences::SetInt(playerPrefsRatedKey, 1);
    const std::string page = services::ServiceSettings::Load(OnlineServices::SettingsFolders()).storePageUrl;
    if (page.empty()) {
        engine::Log::Error("No store page is set (storePageUrl)");
    } else {
        engine::Application::OpenURL(page);
    }
    StartRoutine(Close());
}

void RateMeDialogUI::OnNoClicked() {
    // A "no" at 12 completed levels stores 12 + 25 = 37, and the dialog is not due before that
    // count.
    engine::Preferences::SetInt(playerPrefsNextTimeKey, CompletedLevels() + frequencyOfShowing);
    StartRoutine(Close());
}

void RateMeDialogUI::OnNeverClicked() {
    // Sets the same mark as "yes", since either answer ends the asking.
    engine::Preferences::SetInt(playerPrefsRatedKey, 1);
    StartRoutine(Close());
}

engine::Routine RateMeDialogUI::Close() {
    if (engine::Animator* animator = ownAnimator.Get()) animator->SetTrigger("Hide");
    SetActive(RayCastBlocker, false);
    // The object is switched off only after the wait, which leaves the "Hide" animation half a
    // second to play.
    co_await WaitSecondsRealtime(0.5f);
    gameObject().SetActive(false);
}

REFLECT(RateMeDialogUI, FIELD(ownAnimator), FIELD(RayCastBlocker), FIELD(firstTimeShownLevel),
        FIELD(frequencyOfShowing), METHOD(OnYesClicked), METHOD(OnNoClicked), METHOD(OnNeverClicked));
