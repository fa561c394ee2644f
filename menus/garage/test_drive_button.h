#pragma once

#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Image;
class Text;
}  // namespace engine
class BikeCustomizationUI;

// The garage's test-drive button: "Test\nDrive" with its animation while the offer is open, else the
// text of what it waits for.
class TestDriveButton : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Text> TestDriveText;
    engine::Ref<::BikeCustomizationUI> BikeCustomizationUI;
    engine::Ref<engine::Animator> OwnAnim;
    engine::Ref<engine::Image> BgImage;

    // levelReached: the player has come far enough and only the advertisement is missing.
    void SetText(bool isUnlocked, int unlocksLevel, bool levelReached = false);
    void OnButtonClicked();

protected:
    void Awake() override;

private:
    void TakeBackgroundColor();

    engine::Color bgColor_ = engine::Color::white();
    bool colorTaken_ = false;
};
