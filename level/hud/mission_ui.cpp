/*
 * Drives one mission row: SetMission resets it, the two UpdateMission overloads write its progress
 * text and fill, and reaching the goal calls SetCompleted, after which further updates are ignored
 * until the next SetMission. The int overload animates the fill in a routine, while the float one
 * sets it directly. SetFinalState settles the colour and the fail mark from the run's result.
 * AnimateFill stops the previous routine before it starts another, so two animations don't write
 * the same bar.
 */
#include "level/hud/mission_ui.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/base/text_format.h"
#include "engine/render/sprite.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "level/level_controller.h"

namespace {

float Fraction(float value, float maxValue) {
    return maxValue > 0.0f ? std::clamp(value / maxValue, 0.0f, 1.0f) : 0.0f;
}

// The goal's own form: no decimals when it is whole, else one.
std::string GoalText(float value, float goal) {
    const int decimals = std::floor(goal) == goal ? 0 : 1;
    return engine::FormatFixed(value, decimals);
}

}  // namespace

void MissionUI::StopFill() {
    if (fillRunning_) StopRoutine(fillRoutine_);
    fillRunning_ = false;
}

void MissionUI::SetMission(const std::shared_ptr<engine::Sprite>& icon, const std::string& name) {
    // A fill still running for the row's last mission would go on writing its old fractions into
    // the new one.
    StopFill();
    if (engine::Image* image = MissionIconImage.Get()) {
        image->SetSprite(icon);
        image->gameObject().SetActive(true);
    }
    if (engine::Text* text = MissionNameText.Get()) text->text = name;
    _isCompleted = false;
    _isGameFailed = false;
    // No real count is -1, so a first UpdateMission(0, 3) passes the equality test and writes
    // "0/3"; Fraction clamps the -1 to an empty bar.
    _prevValue = -1;
    if (engine::SceneObject* mark = WinMark.Get()) mark->SetActive(false);
    if (engine::SceneObject* mark = FailMark.Get()) mark->SetActive(false);
    SetColor(NeutralColor);
}

void MissionUI::UpdateMission(int value, int maxValue) {
    if (value == _prevValue || _isCompleted) return;
    const int shown = std::clamp(value, 0, std::max(maxValue, 0));
    // With _prevValue 1, value 2 and maxValue 4 the bar runs from 0.25 to 0.5.
    AnimateFill(Fraction(static_cast<float>(_prevValue), static_cast<float>(maxValue)),
                Fraction(static_cast<float>(shown), static_cast<float>(maxValue)));
    _prevValue = value;
    // Tests the raw value: 5 of 3 completes the row and shows "3/3", while a goal of 0 never
    // completes. The text below is still written, because _isCompleted only blocks later calls.
    if (maxValue > 0 && value >= maxValue) SetCompleted();
    if (engine::Text* text = MissionStatusText.Get())
        text->text = std::to_string(shown) + "/" + std::to_string(std::max(maxValue, 0));
    AnimateStatusText();
}

void MissionUI::UpdateMission(float value, float maxValue) {
    if (_isCompleted) return;
    // A goal that is negative, infinite or not a number becomes 0, which keeps the clamp below in
    // a valid range and the row uncompleted.
    const float goal = std::isfinite(maxValue) ? std::max(maxValue, 0.0f) : 0.0f;
    const float done = std::isfinite(value) ? std::clamp(value, 0.0f, goal) : 0.0f;
    engine::Text* text = MissionStatusText.Get();
    if (text != nullptr) text->text = engine::FormatFixed(done, 1) + "/" + GoalText(goal, goal);
    SetFill(Fraction(done, goal));
    if (goal > 0.0f && std::isfinite(value) && value >= goal) {
        // Drops the decimal from the done side as well: for a goal of 10, "10.0/10" becomes
        // "10/10".
        if (text != nullptr) text->text = GoalText(goal, goal) + "/" + GoalText(goal, goal);
        SetCompleted();
    }
}

void MissionUI::SetCompleted() {
    _isCompleted = true;
    SetColor(_isGameFailed ? NeutralColor : WinColor);
    if (engine::Image* image = MissionIconImage.Get()) image->gameObject().SetActive(false);
    if (engine::SceneObject* mark = WinMark.Get()) mark->SetActive(true);
}

void MissionUI::SetFinalState() {
    const LevelController* level = LevelController::Instance();
    // Replaces whatever SetGameFailed stored, so a completed row gets WinColor back here unless
    // the result is a defeat.
    _isGameFailed = level != nullptr && level->GameResult() == GameResult::Defeat;
    if (_isCompleted) {
        SetColor(_isGameFailed ? NeutralColor : WinColor);
        return;
    }
    if (engine::SceneObject* mark = FailMark.Get()) mark->SetActive(true);
    SetColor(FailColor);
}

void MissionUI::SetGameFailed() {
    _isGameFailed = true;
    SetColor(NeutralColor);
}

void MissionUI::SetFill(float fill01) {
    if (engine::Image* fill = FillImage.Get()) fill->fillAmount = std::clamp(fill01, 0.0f, 1.0f);
}

void MissionUI::AnimateFill(float prevFill, float newFill) {
    StopFill();
    fillRoutine_ = StartRoutine(FillRoutine(prevFill, newFill));
}

engine::Routine MissionUI::FillRoutine(float prevFill, float newFill) {
    fillRunning_ = true;
    float timer = 0.0f;
    while (true) {
        timer += engine::Time::deltaTime();
        // Halfway through a 0.6 s fill t is 0.5, which EaseInOutQuad leaves at 0.5, so a fill from
        // 0.25 to 0.5 stands at 0.375. A time of 0 gives t = 1 and ends the loop on the first
        // pass.
        const float t = AnimateFillTime > 0.0f ? std::clamp(timer / AnimateFillTime, 0.0f, 1.0f) : 1.0f;
        const float e = std::clamp(engine::Ease01(AnimateFillEasing, t), 0.0f, 1.0f);
        SetFill(prevFill + e * (newFill - prevFill));
        if (timer >= AnimateFillTime) break;
        co_await NextFrame();
    }
    fillRunning_ = false;
}

void MissionUI::AnimateStatusText() {
    engine::Text* text = MissionStatusText.Get();
    engine::Animator* animator = text != nullptr ? text->GetComponent<engine::Animator>() : nullptr;
    if (animator == nullptr) return;
    // Restarts the animation even if the last one is still playing; the update by 0 seconds
    // applies its first pose without advancing it.
    animator->SetEnabled(false);
    animator->SetEnabled(true);
    animator->Rebind();
    animator->Update(0.0f);
}

void MissionUI::SetColor(engine::Color color) {
    for (const engine::Ref<engine::Text>& t : ChangeColorTextes) {
        if (engine::Text* text = t.Get()) text->color = color;
    }
    for (const engine::Ref<engine::Image>& i : ChangeColorImages) {
        if (engine::Image* image = i.Get()) image->color = color;
    }
}

REFLECT(MissionUI, FIELD(MissionNameText), FIELD(MissionStatusText), FIELD(FillImage),
        FIELD(MissionIconImage), FIELD(WinMark), FIELD(FailMark), FIELD(WinColor), FIELD(FailColor),
        FIELD(NeutralColor), FIELD(ChangeColorTextes), FIELD(ChangeColorImages), FIELD(AnimateFillTime),
        FIELD(AnimateFillEasing), METHOD(SetCompleted), METHOD(SetFinalState), METHOD(SetGameFailed),
        METHOD(SetFill), METHOD(AnimateStatusText));
