#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"
#include "engine/tween/easing.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

// One row of the missions panel: the mission's icon and name, its progress as done "/" goal with a fill
// bar, and a win or fail mark at the end. A completed row keeps its state for the rest of the run.
class MissionUI : public engine::Behaviour {
public:
    engine::Ref<engine::Text> MissionNameText;
    engine::Ref<engine::Text> MissionStatusText;  // with its own animator, replayed on each change
    engine::Ref<engine::Image> FillImage;
    engine::Ref<engine::Image> MissionIconImage;
    engine::Ref<engine::SceneObject> WinMark;
    engine::Ref<engine::SceneObject> FailMark;
    engine::Color WinColor{0.3f, 0.9f, 0.35f, 1.0f};
    engine::Color FailColor{0.95f, 0.3f, 0.25f, 1.0f};
    engine::Color NeutralColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<engine::Ref<engine::Text>> ChangeColorTextes;
    std::vector<engine::Ref<engine::Image>> ChangeColorImages;
    float AnimateFillTime = 0.6f;  // s
    engine::EaseType AnimateFillEasing = engine::EaseType::EaseInOutQuad;

    void SetMission(const std::shared_ptr<engine::Sprite>& icon, const std::string& name);
    // Flip counts: "1/2", the fill animated from the last count shown.
    void UpdateMission(int value, int maxValue);
    // Wheelie metres: "4.5/12.5" (the goal without decimals when whole), the fill at once.
    void UpdateMission(float value, float maxValue);
    void SetCompleted();
    // At the run's end: an unfinished row shows its fail mark.
    void SetFinalState();
    void SetGameFailed();
    void SetFill(float fill01);
    void AnimateFill(float prevFill, float newFill);
    void AnimateStatusText();
    void SetColor(engine::Color color);

    bool IsCompleted() const { return _isCompleted; }
    bool IsGameFailed() const { return _isGameFailed; }

private:
    engine::Routine FillRoutine(float prevFill, float newFill);
    void StopFill();

    bool _isCompleted = false;
    bool _isGameFailed = false;
    int _prevValue = -1;
    engine::RoutineHandle fillRoutine_;
    bool fillRunning_ = false;
};
