#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Text;
}

// The pause panel: while shown the game stands still (a versus race keeps running); it shows the level's
// code, name, star times and secrets found, and the music and sound switches. Every button first closes the
// panel, so its action runs unpaused.
class PauseUI : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> CheckpointButton;
    engine::Ref<engine::SceneObject> RequirementParent;  // holds the star time texts
    engine::Ref<engine::SceneObject> RestartButton;
    engine::Ref<engine::Text> LevelNumber;
    engine::Ref<engine::Text> LevelName;
    engine::Ref<engine::Text> StarRequirement2;
    engine::Ref<engine::Text> StarRequirement3;
    engine::Ref<engine::Text> SecretCollectibleText;
    engine::Ref<engine::Text> MusicMuteText;    // label of the music switch
    engine::Ref<engine::Text> SoundFxMuteText;  // label of the sound switch

    void OnResumeClicked() { Close(); }
    void OnRestartClicked();
    void OnCheckpointClicked();
    void OnMenuClicked();
    // Hides the panel's own object.
    void Close();
    void SetPauseMenuTextFields();
    void SetupButtonsAccordingToGameMode();
    // The switches flip the stored mute (through the sound controller when there is one).
    void OnMusicMuteClicked();
    void OnSoundFxMuteClicked();
    void SetMuteTexts();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
