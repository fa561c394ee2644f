/*
 * Shows the state of the test-drive offer on one button and passes its press to the garage. The
 * background colour is stored once, before the first change made here, and put back whenever the
 * offer is closed.
 */
#include "menus/garage/test_drive_button.h"

#include <string>

#include "engine/anim/animator.h"
#include "engine/scene/reflection.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/garage/bike_customization_ui.h"

void TestDriveButton::Awake() {
    TakeBackgroundColor();
}

// The garage may set the text before the button first wakes: the colour is taken before any change.
void TestDriveButton::TakeBackgroundColor() {
    if (colorTaken_) return;
    // Without an image the flag stays unset, so a later call tries again.
    if (const engine::Image* bg = BgImage.Get()) {
        bgColor_ = bg->color;
        colorTaken_ = true;
    }
}

void TestDriveButton::SetText(bool isUnlocked, int unlocksLevel, bool levelReached) {
    TakeBackgroundColor();
    if (engine::Text* text = TestDriveText.Get()) {
        // An open offer wins over levelReached, which only chooses between the two waiting texts.
        if (isUnlocked) {
            text->text = "Test\nDrive";
        } else if (levelReached) {
            text->text = "Test Drive\nNo video ready";
        } else {
            text->text = "Test Drive Unlocks At\nLevel " + std::to_string(unlocksLevel);
        }
    }
    if (engine::Animator* anim = OwnAnim.Get()) anim->SetEnabled(isUnlocked);
    // The animation is switched off first, so that it cannot change the background again after the
    // colour is put back.
    if (!isUnlocked) {
        if (engine::Image* bg = BgImage.Get()) bg->color = bgColor_;
    }
}

void TestDriveButton::OnButtonClicked() {
    if (::BikeCustomizationUI* garage = BikeCustomizationUI.Get()) garage->OnTestDrivePressed();
}

REFLECT(TestDriveButton, FIELD(TestDriveText), FIELD(BikeCustomizationUI), FIELD(OwnAnim), FIELD(BgImage),
        METHOD(OnButtonClicked));
