#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/base/color.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/routine.h"

namespace engine {
class Image;
class RectTransform;
class ScrollRect;
class Sprite;
class Text;
}  // namespace engine

// Gives a group of labels one font size: the largest at which every label still fits its rectangle.
// texts are fitted at once; textsPro are sized by the text engine's own best fit, read at the end of the
// frame, and then fixed at the smallest of them.
class TextBestFitGroup : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    std::vector<engine::Ref<engine::Text>> texts;
    std::vector<engine::Ref<engine::Text>> textsPro;
    bool RunWhenEnabled = false;

    void SetBiggestFittingFontSize();
    void SetBiggestFittingFontSizePro();

protected:
    void Start() override;
    void OnEnable() override;

private:
    engine::Routine FitPro();
    void Fit();
    bool started_ = false;
};

// Scrolls a horizontal scroll view until a chosen item sits at its centre, along a curve over a duration.
class ScrollRectFocus : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::ScrollRect> _scrollRectComponent;
    engine::AnimationCurve scrollToGoalCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
    float scrollToGoalDuration = 0.25f;  // s

    void MoveToTargetRectTransform(engine::RectTransform& target);
    void SetScrollToGoalDuration(float seconds) { scrollToGoalDuration = seconds; }
    void ForceStopScrolling() { isScrolling = false; }
    bool IsScrolling() const { return isScrolling; }

protected:
    void Update() override;

private:
    engine::Ref<engine::RectTransform> scrollGoalTarget;
    float lerpStartingScrollPosition = 0.0f;
    float lerpTime = 0.0f;
    bool isScrolling = false;
};

// Keeps a full-screen panel clear of the screen's left and right cut-outs. The vertical offsets are 0: no
// vertical cut-out is applied.
class SafeArea : public engine::Behaviour {
public:
    void Apply();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Ref<engine::RectTransform> parentRectTransform;
};

// Shows which side of a two-way switch is active by colouring its two images.
class SwitchButton : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Image> LeftImage;
    engine::Ref<engine::Image> RightImage;
    engine::Color ActiveColor = engine::Color::white();
    engine::Color DeactiveColor{0.5f, 0.5f, 0.5f, 1.0f};

    virtual void ToggleButtonTo(bool rightActive);
};

// A switch shown by swapping one image's sprite; the colours are left alone.
class SwitchImageButton : public SwitchButton {
    REFLECT_ACCESS;

public:
    engine::Ref<engine::Image> ImageToSwitch;
    std::shared_ptr<engine::Sprite> PrimarySprite;
    std::shared_ptr<engine::Sprite> SecondarySprite;

    void ToggleButtonTo(bool rightActive) override;
};
