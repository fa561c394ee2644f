/*
 * Runs the start-up and each level change as routines that wait, frame by frame, on asynchronous
 * loads. StartUp brings in the controllers scene and then the menu, and ends either there or by
 * sending a new player through LoadLevel. LoadLevel turns an index into a scene name; LoadScene
 * drops the old level, raises the loading screen and starts LoadLevelRoutine, which lowers it once
 * the scene is active and its builders have had their time. The stored scene name links these
 * steps: it says what to unload and what a restart loads again.
 */
#include "level/scene_controller.h"

#include <vector>

#include "bike/camera_controller.h"
#include "bike/sound/sound_controller.h"
#include "core/catalogues/level_meta_data.h"
#include "core/hooks/ad_hooks.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "level/content_rules.h"
#include "level/icreatable.h"
#include "level/level_controller.h"
#include "level/menu_hooks.h"
#include "level/online_hooks.h"

namespace {

// Used for a new player only when there is no LevelDataManager to ask.
constexpr int kDefaultFirstLevel = 85;

// No ad manager means no interstitial can be holding the load.
bool IsInterstitialShowing() {
    return AdHooks::Current().IsTryingToShowInterstitialAd();
}

}  // namespace

SceneController* SceneController::Instance() {
    return engine::Singleton<SceneController>::Get();
}

void SceneController::Awake() {
    // Tested before Set, so the instance that came first stays registered and the newcomer leaves
    // without touching the settings or the online hooks.
    if (engine::Singleton<SceneController>::Get() != nullptr) {
        engine::Log::Error("------ ERHE: N?IT? PIT?IS OLLA VAIN 1!!!!! ------");
        engine::Destroy(gameObject());
        return;
    }
    if (engine::Engine* e = engine::Engine::Current()) e->MutableSettings().targetFrameRate = 60;
    engine::Singleton<SceneController>::Set(this);
    // The controllers scene replaces the boot scene in single mode; this object outlives it.
    engine::DontDestroyOnLoad(gameObject());
    LevelOnlineHooks::Current().InitializeFirebase();
}

void SceneController::OnDestroy() {
    engine::Singleton<SceneController>::Release(this);
}

void SceneController::Start() {
    // Awake leaves a duplicate unregistered; this keeps it from running a second start-up.
    if (!engine::Singleton<SceneController>::Is(this)) return;
    StartRoutine(StartUp());
}

engine::Routine SceneController::StartUp() {
    co_await NextFrame();
    if (auto controllers =
            engine::SceneManager::LoadSceneAsync(kControllersScene, engine::LoadSceneMode::Single)) {
        while (!controllers->isDone())
            co_await NextFrame();
    }
    // Read before the new-player branch below clears the stored flag, so isFirstSession_ keeps its
    // answer for the rest of the session.
    isFirstSession_ = PlayerPrefsHelper::IsFirstStart();
    if (CameraController* camera = CameraController::Instance()) camera->SetGameCameraEnabled(false);

    if (auto menu = engine::SceneManager::LoadSceneAsync(kMenuScene, engine::LoadSceneMode::Additive)) {
        menu->SetAllowSceneActivation(false);
        while (!menu->isDone()) {
            // Progress holds at 0.9 until activation, so the bar shows full while the consent dialog waits.
            LoadinStatus01 = menu->progress() / 0.9f;
            // Tested every frame: with the menu loaded and the dialog still open the loop goes on
            // waiting, and the first pass after it closes lets the scene activate. The
            // allowSceneActivation test makes that release happen once.
            if (menu->progress() >= 0.9f && !menu->allowSceneActivation() &&
                !LevelMenuHooks::Current().IsGdprDialogOpen()) {
                menu->SetAllowSceneActivation(true);
            }
            co_await NextFrame();
        }
    }
    co_await NextFrame();

    LevelDataManager* levels = LevelDataManager::Instance();
    // A player counts as new only with the first-start flag still set and no stars on level 0; a
    // missing level manager counts as no stars.
    _isInitialFirstLevelForNewPlayer =
        PlayerPrefsHelper::IsFirstStart() && (levels == nullptr || levels->GetStarsFromLevel(0) == 0);
    if (_isInitialFirstLevelForNewPlayer) {
        const int first = levels != nullptr ? levels->GetFirstLevelIndex() : kDefaultFirstLevel;
        PlayerPrefsHelper::SetIsFirstStart(false);
        LoadLevel(first);
        // Has to follow LoadLevel, which calls ResetData on the level controller before it
        // returns; set earlier, the index would be exposed to that reset.
        if (LevelController* level = LevelController::Instance()) level->SetLevelIndex(first);
        LevelMenuHooks::Current().HideMainMenu();
        LevelOnlineHooks::Current().CheckIfAccountExist();
    } else {
        ToggleLoadingScreen(false);
        if (SoundController* sound = SoundController::Instance()) sound->PlayMenuMusic();
        AdHooks::Current().AskConsentIfShould();
    }
    // LoadLevel only starts the load, so for a new player this turns true while the first level
    // may still be loading. IsReady follows the load itself.
    isStartUpDone_ = true;
}

void SceneController::LoadLevel(int levelIndex) {
    if (LevelController* level = LevelController::Instance()) level->SetShadowDistanceQualitySettings(false);
    // Second-round indices start above 999999 and share the first round's scenes: 999999 passes
    // unchanged, while 1000000 has the offset taken off before it becomes a scene name.
    if (levelIndex > 999999) levelIndex -= LevelDataManager::SecondRoundLevelIndexOffset;
    _currentLevelIndex = levelIndex;
    LoadScene(std::to_string(levelIndex));
}

void SceneController::LoadScene(std::string sceneName) {
    isReady_ = false;
    // Must come before the new name is stored: the unload works from the stored name and then
    // clears it, so the other order would unload the scene about to be loaded.
    UnloadCurrentLevel();
    ToggleLoadingScreen(true);
    _currentlyLoadedSceneName = sceneName;
    if (LevelController* level = LevelController::Instance()) level->ResetData();
    // The routine takes the name by value because it goes on running over later frames, after this
    // call and its argument are gone.
    StartRoutine(LoadLevelRoutine(sceneName));
}

engine::Routine SceneController::LoadLevelRoutine(std::string sceneName) {
    std::shared_ptr<engine::AsyncOperation> load =
        engine::SceneManager::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    // If no load could be started, the wait, the content rule and the builders are skipped, and
    // the loading screen still comes down below.
    if (load) {
        load->SetAllowSceneActivation(false);
        float interstitialTimer = 0.0f;
        while (!load->isDone()) {
            interstitialTimer += engine::Time::deltaTime();
            // The timer counts from the start of the load, not from the moment it reaches 0.9. A
            // scene ready after 2 s waits up to about 3 s more for an interstitial; one that
            // needed 6 s no longer waits for it at all.
            if (load->progress() >= 0.9f &&
                (!IsInterstitialShowing() || interstitialTimer > kInterstitialWaitLimit)) {
                load->SetAllowSceneActivation(true);
            }
            // During a new player's first level the bar keeps the value the menu load left, rather
            // than dropping back to the start.
            if (!_isInitialFirstLevelForNewPlayer) LoadinStatus01 = load->progress();
            co_await NextFrame();
        }
        if (LevelController::Instance() != nullptr) gamestartEventRegistered = true;
        if (const engine::Scene* scene = engine::SceneManager::GetSceneByName(sceneName)) {
            // Checked once the scene is active and its objects can be looked at. When the rule
            // fails, the routine ends here with isReady_ still false and without lowering the
            // loading screen or enabling the game camera.
            if (const std::string problem = content_rules::LevelSceneProblem(*scene); !problem.empty()) {
                content_rules::Refuse(problem);
                co_return;
            }
        }
        // The loading screen is still up here, so a level is not shown half built unless its
        // builders overrun their limit.
        co_await WaitForBuilders();
    }

    // Cleared only now, because the loop above reads it on every frame of the load.
    _isInitialFirstLevelForNewPlayer = false;
    isReady_ = true;
    ToggleLoadingScreen(false);
    if (CameraController* camera = CameraController::Instance()) camera->SetGameCameraEnabled(true);
    const LevelController* level = LevelController::Instance();
    // Versus levels are not reported as started. Without a level manager the report still goes
    // out, with an empty level code.
    if (level != nullptr && !level->IsVersusLevel) {
        const LevelDataManager* levels = LevelDataManager::Instance();
        LevelOnlineHooks::Current().SetLevelStarted(
            levels != nullptr ? levels->GetAnalyticsLevelCode(_currentLevelIndex) : "",
            level->IsSecondRoundLevel());
    }
}

engine::Routine SceneController::WaitForBuilders() {
    LevelMetaData* meta = engine::FindObjectOfType<LevelMetaData>();
    if (meta == nullptr) {
        engine::Log::Error("No LevelMetaData found?!?!");
        co_return;
    }
    // The wait spans frames in which builders may be destroyed, so they are held through
    // references that are looked up again on each pass, not as plain pointers.
    std::vector<engine::Ref<engine::Component>> builders;
    for (engine::Component* c : meta->gameObject().GetComponentsInChildren<engine::Component>(false)) {
        if (dynamic_cast<ICreatable*>(c) != nullptr) builders.emplace_back(c);
    }
    if (builders.empty()) co_return;
    float pollTimer = 0.0f;
    while (true) {
        pollTimer += engine::Time::deltaTime();
        bool ready = true;
        for (const engine::Ref<engine::Component>& b : builders) {
            // A builder destroyed while waiting has nothing left to build.
            if (const auto* creatable = dynamic_cast<const ICreatable*>(b.Get());
                creatable && !creatable->IsCreated()) {
                ready = false;
            }
        }
        if (ready) co_return;
        // Checked after the readiness test, so builders that finish in the very frame the limit
        // passes still count as ready. Running out of time is logged, but the level then starts
        // anyway.
        if (pollTimer > kCreationWaitLimit) {
            engine::Log::Error("Slow creation!");
            co_return;
        }
        co_await NextFrame();
    }
}

void SceneController::RestartGame() {
    // Cleared first, so the loading screen does not open with the value left by the previous load.
    LoadinStatus01 = 0.0f;
    if (LevelController* level = LevelController::Instance()) level->ResetData();
    ToggleLoadingScreen(true);
    LoadScene(_currentlyLoadedSceneName);
}

void SceneController::UnloadCurrentLevel() {
    // An empty name means no level is loaded, which makes the first load and repeated calls
    // harmless. Below, the name is cleared without waiting for the unload to end, so IsLevelLoaded
    // turns false at once.
    if (_currentlyLoadedSceneName.empty()) return;
    engine::SceneManager::UnloadSceneAsync(_currentlyLoadedSceneName);
    _currentlyLoadedSceneName.clear();
}

// This scene is not recorded in the stored name, so a level change does not take it away;
// UnLoadEndCelebrationScene has to be called for that.
void SceneController::LoadEndCelebrationScene() {
    engine::SceneManager::LoadSceneAsync(kEndCelebrationScene, engine::LoadSceneMode::Additive);
}

void SceneController::UnLoadEndCelebrationScene() {
    engine::SceneManager::UnloadSceneAsync(kEndCelebrationScene);
}

void SceneController::LoadPvpScene() {
    // Loaded without a routine and without storing its name, so UnloadCurrentLevel does not cover
    // this scene either.
    engine::SceneManager::LoadScene("PVP_scene", engine::LoadSceneMode::Additive);
}

void SceneController::ToggleLoadingScreen(bool isOn) {
    LevelMenuHooks::Current().SetLoadingScreenActive(isOn);
}

bool SceneController::IsLoadingScreenActive() const {
    return LevelMenuHooks::Current().IsLoadingScreenOn();
}

REFLECT(SceneController, METHOD(RestartGame), METHOD(UnloadCurrentLevel), METHOD(LoadEndCelebrationScene),
        METHOD(UnLoadEndCelebrationScene));
