#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

// The pause panel: while shown the game stands still (a versus race keeps running), and every button
// first closes the panel, so its action runs unpaused.
class PauseUI : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> CheckpointButton;
    engine::Ref<engine::SceneObject> RestartButton;

    void OnResumeClicked() { Close(); }
    void OnRestartClicked();
    void OnCheckpointClicked();
    void OnMenuClicked();
    // Hides the panel's own object.
    void Close();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
