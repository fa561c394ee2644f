/*
 * Holds independent layout helpers for menu widgets. The font group measures all its labels before
 * writing the smallest size back, either at once or across a frame in a routine. The scroll helper
 * stores a start position and target, then advances from them in Update until its time is used up.
 * The safe area turns screen pixels into its parent's units, and the switches restyle images from
 * one flag.
 */
#include "menus/widgets/layout_components.h"

#include <algorithm>

#include "core/ui/ui_extensions.h"
#include "engine/render/render_fields.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_safe_area.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

// ---- TextBestFitGroup ----

namespace {
// Both the upper limit of the size search and the starting value of each minimum.
constexpr int kLargestSize = 1000;
}

void TextBestFitGroup::Start() {
    started_ = true;
    Fit();
}

void TextBestFitGroup::OnEnable() {
    // An enable that comes before Start does nothing, so the first fit is left to Start and is not
    // done twice.
    if (started_ && RunWhenEnabled) Fit();
}

void TextBestFitGroup::Fit() {
    SetBiggestFittingFontSize();
    SetBiggestFittingFontSizePro();
}

void TextBestFitGroup::SetBiggestFittingFontSize() {
    if (texts.empty()) return;
    int size = kLargestSize;
    for (const engine::Ref<engine::Text>& t : texts) {
        engine::Text* text = t.Get();
        engine::RectTransform* rect = text != nullptr ? text->rectTransform() : nullptr;
        if (rect == nullptr) continue;
        // The best-fit limits are set on a local copy, so measuring leaves the label's own
        // settings alone.
        engine::TextSettings settings = text->GetGenerationSettings(rect->Size());
        settings.resizeTextForBestFit = true;
        settings.resizeTextMinSize = 0;
        settings.resizeTextMaxSize = kLargestSize;
        // Labels that fit at 40, 28 and 33 give 28, the largest size that suits all three.
        size = std::min(size, engine::LayoutText(text->text, settings).fontSizeUsed);
    }
    // A second pass is needed because the minimum is known only once every label has been
    // measured.
    for (const engine::Ref<engine::Text>& t : texts) {
        if (engine::Text* text = t.Get()) text->fontSize = size;
    }
}

void TextBestFitGroup::SetBiggestFittingFontSizePro() {
    // The routine is started only while the object is active in the hierarchy; a call on an
    // inactive one is dropped.
    if (!textsPro.empty() && gameObject().activeInHierarchy()) StartRoutine(FitPro());
}

engine::Routine TextBestFitGroup::FitPro() {
    for (const engine::Ref<engine::Text>& t : textsPro) {
        if (engine::Text* text = t.Get()) text->resizeTextForBestFit = true;
    }
    // The sizes read below come from the labels' own best fit, which has to run with the flag set
    // first.
    co_await WaitEndOfFrame();
    int size = kLargestSize;
    for (const engine::Ref<engine::Text>& t : textsPro) {
        if (engine::Text* text = t.Get()) size = std::min(size, text->fontSizeUsed());
    }
    for (const engine::Ref<engine::Text>& t : textsPro) {
        if (engine::Text* text = t.Get()) {
            // Best fit is switched off again, or each label would go back to choosing its own
            // size.
            text->resizeTextForBestFit = false;
            text->fontSize = size;
        }
    }
}

REFLECT(TextBestFitGroup, FIELD(texts), FIELD(textsPro), FIELD(RunWhenEnabled),
        METHOD(SetBiggestFittingFontSize), METHOD(SetBiggestFittingFontSizePro));

// ---- ScrollRectFocus ----

void ScrollRectFocus::MoveToTargetRectTransform(engine::RectTransform& target) {
    // A call during a scroll starts over from wherever the view is now, so the content does not
    // jump back.
    engine::ScrollRect* view = _scrollRectComponent.Get();
    lerpTime = 0.0f;
    lerpStartingScrollPosition = view != nullptr ? view->horizontalNormalizedPosition() : 0.0f;
    scrollGoalTarget.Reset(&target);
    isScrolling = true;
}

void ScrollRectFocus::Update() {
    if (!isScrolling || lerpTime >= scrollToGoalDuration) return;
    lerpTime += engine::Time::deltaTime();
    // The last step is cut to the exact duration and still scrolls below. With 0.25 s, 0.24 plus a
    // 0.02 frame becomes 0.25, so progress ends at 1 and not 1.04.
    if (lerpTime >= scrollToGoalDuration) {
        lerpTime = scrollToGoalDuration;
        isScrolling = false;
    }
    engine::ScrollRect* view = _scrollRectComponent.Get();
    engine::RectTransform* target = scrollGoalTarget.Get();
    // A view or target that has gone ends the scroll.
    if (view == nullptr || target == nullptr) {
        isScrolling = false;
        return;
    }
    const float progress = scrollToGoalDuration > 0.0f ? lerpTime / scrollToGoalDuration : 1.0f;
    // A curve that overshoots, say to 1.1, is held at 1, so the view does not pass the goal.
    const float amount = std::clamp(scrollToGoalCurve.Evaluate(progress), 0.0f, 1.0f);
    UIExtensions::ScrollToCenterUsingLerp(*view, lerpStartingScrollPosition, amount, *target, 0);
}

REFLECT(ScrollRectFocus, FIELD(_scrollRectComponent), FIELD(scrollToGoalCurve), FIELD(scrollToGoalDuration));

// ---- SafeArea ----

void SafeArea::Awake() {
    parentRectTransform.Reset(gameObject().GetComponentInParent<engine::RectTransform>(true));
}

void SafeArea::OnEnable() {
    Apply();
}

void SafeArea::Apply() {
    engine::RectTransform* parent = parentRectTransform.Get();
    auto* own = dynamic_cast<engine::RectTransform*>(&transform());
    if (parent == nullptr || own == nullptr) return;
    const float screenWidth = static_cast<float>(engine::Screen::width());
    // Parent units per screen pixel. With a 2000 px screen, a 1000 unit parent and a safe area at
    // x 100 of width 1800, r is 0.5 and the offsets become 50 and -50.
    const float r = parent->GetRect().width / screenWidth;
    const engine::Rect safe = engine::ScreenSafeArea::Get();
    own->SetOffsetMin({safe.x * r, 0.0f});
    // Negative because the right edge moves inwards, by the pixels left over beyond the safe area.
    own->SetOffsetMax({-r * (screenWidth - (safe.x + safe.width)), 0.0f});
}

REFLECT(SafeArea, METHOD(Apply));

// ---- Switches ----

void SwitchButton::ToggleButtonTo(bool rightActive) {
    // Each image is optional, so a switch with just one still colours it.
    if (engine::Image* left = LeftImage.Get()) left->color = rightActive ? DeactiveColor : ActiveColor;
    if (engine::Image* right = RightImage.Get()) right->color = rightActive ? ActiveColor : DeactiveColor;
}

// Does not call the base version, so the inherited left and right images keep their colours even
// when set.
void SwitchImageButton::ToggleButtonTo(bool rightActive) {
    if (engine::Image* image = ImageToSwitch.Get())
        image->sprite = rightActive ? SecondarySprite : PrimarySprite;
}

REFLECT(SwitchButton, FIELD(LeftImage), FIELD(RightImage), FIELD(ActiveColor), FIELD(DeactiveColor),
        METHOD(ToggleButtonTo));
REFLECT(SwitchImageButton, BASE(SwitchButton), FIELD(ImageToSwitch), FIELD(PrimarySprite),
        FIELD(SecondarySprite));
