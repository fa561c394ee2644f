#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

// The full-screen overlay shown while scenes load: a title cycling "LOADING" with growing dots every
// half second of game time and a bar filled from the scene controller's progress. The scene controller
// shows and hides it by switching its object; it survives every scene load. The first overlay made is the
// overlay; a later one is not used. Its privacy-consent dialog, while open, holds the menu back at start-up.
class LoadingScreenUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static LoadingScreenUI* Instance();

    engine::Ref<engine::Image> LoadingBar;  // filled 0..1
    engine::Ref<engine::Text> LoadingTitleText;
    engine::Ref<engine::SceneObject> GdprDialog;

    // The overlay's own object is switched on (its parents are not asked).
    bool IsOn() const;
    // The consent dialog is set and switched on.
    bool IsGdprDialogOpen() const;
    // The dialog's close button: closes it and remembers that it was shown.
    void OnGdprDialogClosed();
    void InitializeFirebase();

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    int _loadingTextPhase = 0;
    float _timeCounter = 0.0f;  // s
};
