#pragma once

#include <memory>
#include <string>

#include "engine/scene/behaviour.h"

namespace engine {
class AsyncOperation;
}

// Brings the game up and moves it between scenes: the controllers scene (build index 1) replaces the boot
// scene, the menu (2) goes on top, and level scenes, named by their level index in decimal, are loaded on
// top of both behind the loading screen. It survives every load it makes; a second one destroys itself.
class SceneController : public engine::Behaviour {
public:
    static constexpr int kControllersScene = 1;
    static constexpr int kMenuScene = 2;
    static constexpr int kEndCelebrationScene = 3;
    static constexpr float kInterstitialWaitLimit = 5.0f;  // s a shown interstitial may hold a level
    static constexpr float kCreationWaitLimit = 3.0f;      // s the builders may take

    static SceneController* Instance();

    bool IsFirstSession() const { return isFirstSession_; }
    // The start-up has opened the menu or sent a new player into the first level.
    bool IsStartUpDone() const { return isStartUpDone_; }
    // False from the start of a level load to its end.
    bool IsReady() const { return isReady_; }
    bool IsBaseSceneLoaded() const { return false; }
    // Loading progress for the loading screen's bar; readers clamp it to 0..1.
    float LoadinStatus01 = 0.0f;

    bool IsLevelLoaded() const { return !_currentlyLoadedSceneName.empty(); }
    // Level index of the loaded level scene (a second-round index names its first-round scene).
    int CurrentIndex() const { return _currentLevelIndex; }
    const std::string& CurrentlyLoadedSceneName() const { return _currentlyLoadedSceneName; }

    void LoadLevel(int levelIndex);
    // Clears the run and loads the current level scene again.
    void RestartGame();
    void UnloadCurrentLevel();
    void LoadEndCelebrationScene();
    void UnLoadEndCelebrationScene();
    void LoadPvpScene();
    void OnEventLoaded() { ToggleLoadingScreen(false); }
    void LoadNonEssentialsAfterMenuLoaded() {}

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    // By value: RestartGame passes the stored name, which the unload clears.
    void LoadScene(std::string sceneName);
    void ToggleLoadingScreen(bool isOn);
    bool IsLoadingScreenActive() const;
    engine::Routine StartUp();
    engine::Routine LoadLevelRoutine(std::string sceneName);
    // Waits, each frame, until the builders under the level's metadata are created or time runs out.
    engine::Routine WaitForBuilders();

    bool isFirstSession_ = false;
    bool isStartUpDone_ = false;
    bool isReady_ = false;
    std::string _currentlyLoadedSceneName;
    int _currentLevelIndex = 0;
    bool _isInitialFirstLevelForNewPlayer = false;
    bool gamestartEventRegistered = false;
};
