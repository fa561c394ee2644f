#pragma once

#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/tween/easing.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine
class MissionUI;

// The missions panel of a second-round level: up to three mission rows (flip counts and a wheelie
// distance) and the time left under the one-star time, driven by the level controller's events. At the
// run's end it shows a won or failed banner; after a win the panel slides away and the level-won panel
// opens. Whether the missions are met is the level controller's decision; this only shows progress.
class MissionsController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    // The value names are shown as the missions' names.
    enum class Mission : int {
        None = 0,
        FrontFlip = 1,
        BackFlip = 2,
        DoubleFlip = 3,
        TripleFlip = 4,
        Wheelie = 5
    };
    static constexpr int kRows = 3;

    engine::Ref<engine::SceneObject> MissionsUI;  // the panel; its MissionUI rows are found under it
    engine::Ref<engine::SceneObject> GameWonUI;   // this panel's own banners, not the level-won panel
    engine::Ref<engine::SceneObject> GameFailedUI;
    std::vector<std::shared_ptr<engine::Sprite>> MissionSprites;  // row icons by Mission value
    engine::Ref<engine::Text> TimeLeftText;
    engine::Ref<engine::Text> DebugText;
    engine::Ref<engine::Image> TimeLeftFillImage;
    std::vector<engine::Ref<engine::Text>> ChangeColorTextes;
    std::vector<engine::Ref<engine::Image>> ChangeColorImages;
    engine::Color WinColor{0.3f, 0.9f, 0.35f, 1.0f};
    engine::Color FailColor{0.95f, 0.3f, 0.25f, 1.0f};
    engine::Color NeutralColor{1.0f, 1.0f, 1.0f, 1.0f};
    float GameWonUiDelay = 2.0f;  // s after a win before the panel slides away
    float AnimateUiTime = 0.8f;   // s of the slide
    engine::EaseType HideUiEase = engine::EaseType::EaseOutElastic;

    void OnLevelLoaded();
    void OnDataReset();
    void OnFlipDone(bool isBackflip, int degree);
    void OnGameFinished();
    void OnCheckpoint();
    void SetupMissions();
    MissionUI* GetMissionUI(Mission type);
    int GetGoalFlipAmount(Mission mission);
    void NotifyTimeFailed();
    void NotifyFinalState();
    void SetColor(engine::Color color);
    void UpdateDebug();
    void AnimateUiPosition();
    void ResetUiPosition();
    void StartUiAnimation();

    bool IsSecondRoundOn() const { return _isSecondRoundOn; }
    bool HasTimeFailed() const { return _hasTimeFailed; }
    Mission MissionOfRow(int row) const;
    // "FrontFlip", "BackFlip", ...
    static const char* MissionName(Mission mission);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    engine::Routine WinRoutine();
    // The level's missions with goals that are no goal (negative, not a number) read as none.
    struct Goals;
    Goals ReadGoals() const;

    std::vector<engine::Ref<MissionUI>> _missionUIs;
    std::vector<Mission> _missionTypes;
    bool _isSecondRoundOn = false;
    bool _hasTimeFailed = false;
    bool _hasWheelieMission = false;
    int _wheelieIndex = 0;
    float _wheelieGoal = 0.0f;
    bool _isAnimatingUiPosition = false;
    float _animateUiPositionTimer = 0.0f;
    engine::RoutineHandle winRoutine_;
    bool winRoutineRunning_ = false;
    std::vector<engine::ScopedSubscription> subscriptions_;
};
