#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Slider;
}

// The loading overlay. The scene controller shows and hides it by activating its object; while shown, its
// bar follows the controller's loading progress. The privacy-consent dialog, while open, holds the menu
// back at start-up.
class LoadingScreenUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static LoadingScreenUI* Instance();

    engine::Ref<engine::Slider> ProgressBar;  // authored; value range 0..1
    engine::Ref<engine::SceneObject> GdprDialog;

    // The overlay's object is active.
    bool IsOn() const;
    // The consent dialog is set and active.
    bool IsGdprDialogOpen() const;
    // The dialog's close button: closes it and remembers that it was shown.
    void OnGdprDialogClosed();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
};
