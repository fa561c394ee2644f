/*
 * Keeps one on/off flag in step with a mute setting that has the opposite meaning. Enabling reads
 * the stored mute value, a press flips the flag and writes the inverse back, and both end by
 * redrawing the check mark and frame. OwnType picks which of the two sound settings is used.
 */
#include "menus/dialogs/toggle_button_ui.h"

#include <string>

#include "bike/sound/sound_controller.h"
#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"

void ToggleButtonUI::OnEnable() {
    switch (OwnType) {
        case ToggleButtonType::SFX:
            // Without a sound controller the flag keeps the value it already has, which is true
            // unless something set it.
            if (SoundController::Instance() != nullptr)
                isToggled = !SoundController::GetSoundFxIsMutedFromPlayerPrefs();
            break;
        case ToggleButtonType::Music:
            if (SoundController::Instance() != nullptr)
                isToggled = !SoundController::GetMusicIsMutedFromPlayerPrefs();
            break;
        default:
            engine::Log::Error("This toggle type is not supported! " +
                               std::to_string(static_cast<int>(OwnType)));
            break;
    }
    ShowState();
}

void ToggleButtonUI::OnButtonPressed() {
    isToggled = !isToggled;
    SoundController* sound = SoundController::Instance();
    if (OwnType == ToggleButtonType::SFX) {
        // A live controller is told to mute, while without one the setting is only stored.
        // Switching off makes isToggled false, so true is passed as the mute value.
        if (sound != nullptr) {
            sound->MuteSoundFx(!isToggled);
        } else {
            SoundController::SetSoundFxIsMutedFromPlayerPrefs(!isToggled);
        }
    } else if (OwnType == ToggleButtonType::Music) {
        if (sound != nullptr) {
            sound->MuteMusic(!isToggled);
        } else {
            SoundController::SetMusicIsMutedFromPlayerPrefs(!isToggled);
        }
    }
    ShowState();
}

void ToggleButtonUI::ShowState() {
    if (engine::Image* check = ToggleCheckMark.Get()) {
        // The mark always takes the on colour because it is visible only when on; the frame stays
        // visible and shows both states by colour.
        check->color = ToggledColor;
        if (check->gameObject().activeSelf() != isToggled) check->gameObject().SetActive(isToggled);
    }
    if (engine::Image* frame = ToggleFrame.Get()) frame->color = isToggled ? ToggledColor : NotToggledColor;
}

REFLECT(ToggleButtonUI, FIELD(OwnType), FIELD(ToggledColor), FIELD(NotToggledColor), FIELD(ToggleCheckMark),
        FIELD(ToggleFrame), FIELD(isToggled), METHOD(OnButtonPressed));
