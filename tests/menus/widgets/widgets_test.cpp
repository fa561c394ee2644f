// The menus' small widgets on a fake clock: easings, the view animation enabler, the canvas group
// enabler, the layout components and the loading screen.
#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/render/screen.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen_safe_area.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/loading_screen_ui.h"
#include "menus/widgets/layout_components.h"
#include "menus/widgets/tween_animator.h"
#include "menus/widgets/tween_easings.h"
#include "menus/widgets/ui_view_animation_enabler.h"
#include "tests/core/temp_folder.h"

namespace {

// The appear delays of 0.25 s used below are two of these frames, so each widget's turn falls
// exactly on a frame.
constexpr float kDt = 0.125f;

TEST(TweenEasings, TheDispatchAndTheEquationsAtTheirMarks) {
    EXPECT_FLOAT_EQ(TweenEasings::easeOutBounce(0, 1, 1.0f), 1.0f);
    // The second argument is the end value and not the amount of change: going from 2 to 4 ends at
    // 4, not at 6.
    EXPECT_NEAR(TweenEasings::easeOutBounce(2, 4, 1.0f), 4.0f, 1e-6f);
    // Angles take the shorter way round. From 170 to -170 that is +20 degrees, so the middle is
    // 180; the reverse trip gives -180, because the result is not wrapped into one range. A gap of
    // 40 degrees is plain interpolation.
    EXPECT_FLOAT_EQ(TweenEasings::clerp(170, -170, 0.5f), 180.0f) << "across the seam, not through 0";
    EXPECT_FLOAT_EQ(TweenEasings::clerp(-170, 170, 0.5f), -180.0f);
    EXPECT_FLOAT_EQ(TweenEasings::clerp(10, 50, 0.5f), 30.0f);

    // Each case eases from 0 to 10, so the expected value is ten times the eased progress.
    struct Case {
        int type;
        float t, expected;
    };
    // The type numbers are fixed by this table, with the out variant ahead of the in variant. At
    // half way, quadratic out gives 1 - 0.25 = 0.75 and so 7.5, quadratic in gives 0.25 and so
    // 2.5, and cubic out gives 1 - 0.125 = 0.875 and so 8.75. Exponential in starts at 2^-10,
    // hence 10 / 1024 instead of 0.
    const Case cases[] = {
        {0, 0.3f, 10.0f},   // the end value whatever the progress
        {1, 1.5f, 15.0f},   // linear, not clamped
        {35, 1.5f, 15.0f},  // past the table: linear
        {2, 0.5f, 7.5f},    // quadratic out comes first
        {3, 0.5f, 2.5f},    // then in
        {4, 0.5f, 5.0f},
        {6, 0.5f, 8.75f},   // cubic out
        {24, 1.0f, 10.0f},  // bounce out
        {23, 0.0f, 0.0f},
        {30, 0.0f, 0.0f},  // elastic out, exact ends
        {30, 1.0f, 10.0f},
        {32, 1.0f, 10.0f},            // spring
        {17, 0.0f, 10.0f / 1024.0f},  // exponential in: no special value at 0
    };
    for (const Case& c : cases)
        EXPECT_NEAR(TweenEasings::Tween(0, 10, c.t, c.type), c.expected, 1e-4f) << "type " << c.type;
    // Type 1 in the table above reaches 15 for the same progress, so the dispatch must not route
    // it through this clamping function.
    EXPECT_FLOAT_EQ(TweenEasings::linear(0, 10, 1.5f), 10.0f) << "the function itself clamps";
    // Types 33 and 34 are refused with an exception, unlike 35, which falls back to linear. A
    // caller cannot count on every number yielding a value.
    EXPECT_THROW(TweenEasings::Tween(0, 10, 0.5f, 33), std::logic_error);
    EXPECT_THROW(TweenEasings::Tween(0, 10, 0.5f, 34), std::logic_error);
    EXPECT_NEAR(TweenEasings::easeInOutBack(0, 1, 0.5f), 0.5f, 1e-6f);
    // Easing in with a back swing first dips below the start value, so the smaller result is the
    // one that swings further.
    EXPECT_LT(TweenEasings::easeInBack(0, 1, 0.3f, 2.0f), TweenEasings::easeInBack(0, 1, 0.3f, 1.0f))
        << "a larger overshoot swings further back";
}

class WidgetsTest : public ::testing::Test {
protected:
    // The widgets under test depend on both subsystems: TweenAnimator runs on the tween manager
    // and Animator on the animation system. They are registered before a test creates its first
    // object.
    WidgetsTest() {
        engine.AddSubsystem(std::make_unique<engine::TweenManager>());
        engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.Frame(kDt);
    }
    engine::Engine engine;
};

// An animator whose "Hide" and "Appear" triggers each lead to a state of that name.
std::shared_ptr<engine::AnimatorController> HideAppearController() {
    // The default state "Shown" marks a widget that received neither trigger. The transitions
    // start from any state and last 0 s, so a trigger changes the state name without a blend to
    // wait for, and a widget can be hidden again after it has appeared.
    const auto json = nlohmann::json::parse(R"({
        "parameters": [{"name": "Hide", "type": "Trigger"}, {"name": "Appear", "type": "Trigger"}],
        "layers": [{"name": "Base", "defaultState": "Shown",
            "states": [{"name": "Shown", "clip": {"length": 1, "curves": []}},
                       {"name": "Hidden", "clip": {"length": 1, "curves": []}},
                       {"name": "Appear", "clip": {"length": 1, "curves": []}}],
            "anyStateTransitions": [
                {"to": "Hidden", "duration": 0, "conditions": [{"parameter": "Hide"}]},
                {"to": "Appear", "duration": 0, "conditions": [{"parameter": "Appear"}]}]}]})");
    return engine::AnimatorController::FromJson(json, "test", [](const std::string&) { return nullptr; });
}

TEST_F(WidgetsTest, TheViewShowsItsWidgetsOneByOneOnRealTimeEvenWhenGameTimeStands) {
    engine::SceneObject& view = engine::CreateObject("View");
    // The view stays off while its lists are filled, because switching it on is what starts the
    // hide and appear run.
    view.SetActive(false);
    auto& enabler = view.AddComponent<UIViewAnimationEnabler>();
    enabler.AnimationNormalAppearDelay = 0.25f;
    const auto controller = HideAppearController();
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 4; ++i) {
        engine::SceneObject& widget = engine::CreateObject("Widget" + std::to_string(i));
        widget.transform().SetParent(&view.transform(), false);
        auto& a = widget.AddComponent<engine::Animator>();
        a.SetController(controller);
        animators.push_back(&a);
        // The local list keeps all four animators while the enabler gets an empty entry for the
        // second. That widget receives no trigger and must stay in "Shown" throughout.
        enabler.NormalAnimators.emplace_back(i == 1 ? nullptr : &a);  // an empty entry keeps its place
    }
    engine::SceneObject& tweenWidget = engine::CreateObject("TweenWidget");
    tweenWidget.transform().SetParent(&view.transform(), false);
    auto& tween = tweenWidget.AddComponent<TweenAnimator>();
    enabler.TweenAnimators.emplace_back(&tween);
    // With game time at a standstill, only real time can bring the widgets in. The frames still
    // advance real time by 0.125 s each.
    engine::Time::SetTimeScale(0.0f);
    view.SetActive(true);
    Frames(1);
    // The names are read afresh on each call, so one lambda serves every mark on the timeline: the
    // first widget at 0.25 s, the empty place at 0.5 s, the third at 0.75 s and the fourth at 1 s.
    const auto states = [&] {
        std::vector<std::string> out;
        for (engine::Animator* a : animators)
            out.push_back(a->GetCurrentAnimatorStateInfo().name);
        return out;
    };
    EXPECT_EQ(states(), (std::vector<std::string>{"Hidden", "Shown", "Hidden", "Hidden"}));
    EXPECT_EQ(tween.CurrentState, TweenAnimatorSequenceState::IdleHidden);
    Frames(1);  // 0.25 s of real time
    EXPECT_EQ(states(), (std::vector<std::string>{"Appear", "Shown", "Hidden", "Hidden"}));
    // The tween widget appears together with the first animator, so the two lists run side by side
    // and not one after the other.
    EXPECT_EQ(tween.CurrentState, TweenAnimatorSequenceState::Appear) << "an empty list lasts till a switch";
    Frames(4);  // 0.75 s: the third, after the empty second
    EXPECT_EQ(states(), (std::vector<std::string>{"Appear", "Shown", "Appear", "Hidden"}));
    Frames(2);
    EXPECT_EQ(states(), (std::vector<std::string>{"Appear", "Shown", "Appear", "Appear"}));
    // The time scale is a static setting and not part of the fixture, so the test puts it back
    // itself.
    engine::Time::SetTimeScale(1.0f);
    view.SetActive(false);
    Frames(1);
}

TEST_F(WidgetsTest, ReplayingTheOtherGroupStopsTheRunUnderWay) {
    engine::SceneObject& view = engine::CreateObject("View");
    auto& enabler = view.AddComponent<UIViewAnimationEnabler>();
    enabler.AnimationOtherAppearDelay = 0.25f;
    const auto controller = HideAppearController();
    std::vector<engine::Animator*> animators;
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject& widget = engine::CreateObject("Other" + std::to_string(i));
        widget.transform().SetParent(&view.transform(), false);
        auto& a = widget.AddComponent<engine::Animator>();
        a.SetController(controller);
        animators.push_back(&a);
        enabler.OtherAnimators.emplace_back(&a);
    }
    Frames(1);
    enabler.HideAndAppearAnimators();
    // Four frames are 0.5 s, which covers the marks at 0.25 s and 0.5 s. The third widget is still
    // due at 0.75 s when the replay interrupts the run.
    Frames(4);  // the first two appeared
    EXPECT_EQ(animators[1]->GetCurrentAnimatorStateInfo().name, "Appear");
    enabler.HideAndAppearAnimators();
    Frames(1);
    EXPECT_EQ(animators[1]->GetCurrentAnimatorStateInfo().name, "Hidden") << "hidden again first";
    EXPECT_EQ(animators[2]->GetCurrentAnimatorStateInfo().name, "Hidden");
    // Together with the frame before, this makes 7 frames or 0.875 s since the replay, past the
    // third widget's new mark at 3 * 0.25 = 0.75 s.
    Frames(6);
    EXPECT_EQ(animators[2]->GetCurrentAnimatorStateInfo().name, "Appear");

    enabler.AnimationOtherAppearDelay = 0.0f;
    // The first child is the widget of animators[0], since the loop attached them in order. While
    // it is off, and with no frame run before the check, only a direct jump can put it into
    // "Appear".
    view.transform().GetChild(0)->gameObject().SetActive(false);
    enabler.HideAndAppearAnimators();  // jumps, inactive ones included
    EXPECT_EQ(animators[0]->GetCurrentAnimatorStateInfo().name, "Appear");
}

TEST_F(WidgetsTest, CanvasGroupsAreEnabledOnlyWhileTheyFade) {
    // The enabler sits on an object of its own. It switches the panel's object off at alpha 0 and
    // must keep running to switch it on again when a fade begins.
    engine::SceneObject& holder = engine::CreateObject("Holder");
    auto& enabler = holder.AddComponent<CanvasGroupEnabler>();
    enabler.alsoAffectObject = true;
    engine::SceneObject& panel = engine::CreateObject("Panel");
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    enabler.AffectedGroups.emplace_back(&group);
    Frames(1);
    EXPECT_FALSE(group.enabled()) << "at rest at alpha 1";
    EXPECT_TRUE(panel.activeSelf());
    // Any value strictly between 0 and 1 counts as a fade, and the group is enabled in the next
    // frame.
    group.alpha = 0.5f;
    Frames(1);
    EXPECT_TRUE(group.enabled());
    // With alsoAffectObject set, alpha 0 switches off the whole object, while resting at alpha 1
    // only disabled the group.
    group.alpha = 0.0f;
    Frames(1);
    EXPECT_FALSE(panel.activeSelf());
    group.alpha = 0.2f;
    Frames(1);
    EXPECT_TRUE(panel.activeSelf()) << "a fade under way switches its object on whatever the option says";
    EXPECT_TRUE(group.enabled());
}

class LayoutTest : public WidgetsTest {
protected:
    LayoutTest() {
        engine.AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
        // The screen size fixes the expected insets in the safe area test, so changing it means
        // recalculating them.
        engine::Screen::SetSize(1000, 500);
        root = &engine::CreateObject("Canvas");
        root->AddComponent<engine::RectTransform>();
        root->AddComponent<engine::Canvas>();
    }
    // The safe area is a static override. Resetting it in the destructor also covers a test that
    // ends early on a failed assertion.
    ~LayoutTest() override { engine::ScreenSafeArea::Reset(); }
    // Gives a new object directly under the canvas. Callers reach it again through gameObject() to
    // add the component they want to test.
    engine::RectTransform& Rect(const std::string& name, engine::Vector2 size) {
        engine::SceneObject& o = engine::CreateObject(name);
        auto& rt = o.AddComponent<engine::RectTransform>();
        o.transform().SetParent(&root->transform(), false);
        rt.SetSizeDelta(size);
        return rt;
    }
    engine::SceneObject* root = nullptr;
};

// The safe area keeps the panel clear of the left and right cut-outs only; the vertical offsets stay 0.
TEST_F(LayoutTest, TheSafeAreaInsetsTheSidesAndLeavesTheHeight) {
    // The area spans x from 40 to 940 on a screen 1000 wide, leaving 40 on the left and 60 on the
    // right. The right inset reads as -60 because OffsetMax is measured from the right anchor and
    // points inwards.
    engine::ScreenSafeArea::Set(engine::Rect(40, 0, 900, 500));
    engine::RectTransform& panel = Rect("Panel", {0, 0});
    // The anchors are stretched over the whole parent, so the offsets read directly as distances
    // from its edges.
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    Frames(1);
    panel.gameObject().AddComponent<SafeArea>();
    Frames(1);
    EXPECT_FLOAT_EQ(panel.OffsetMin().x, 40.0f);
    EXPECT_FLOAT_EQ(panel.OffsetMax().x, -60.0f);
    EXPECT_FLOAT_EQ(panel.OffsetMin().y, 0.0f);
    EXPECT_FLOAT_EQ(panel.OffsetMax().y, 0.0f);
}

TEST_F(LayoutTest, ALabelGroupTakesTheSizeOfItsTightestLabel) {
    auto& group = root->AddComponent<TextBestFitGroup>();
    std::vector<engine::Text*> labels;
    // Only the width differs between the labels, so the 120 wide one in the middle sets the limit.
    // It is neither first nor last, which a group that merely copied an end entry would get wrong.
    for (const float width : {300.0f, 120.0f, 200.0f}) {
        engine::Text& t = Rect("Label" + std::to_string(labels.size()), {width, 60})
                              .gameObject()
                              .AddComponent<engine::Text>();
        t.text = "Grand Tour";
        labels.push_back(&t);
        group.texts.emplace_back(&t);
    }
    Frames(2);
    const int size = labels[0]->fontSize;
    EXPECT_EQ(labels[1]->fontSize, size);
    EXPECT_EQ(labels[2]->fontSize, size);
    // Cross-checks the group's choice: the narrowest label now fits itself, with bounds wide
    // enough not to limit the result, and must arrive at the same size.
    labels[1]->resizeTextForBestFit = true;
    labels[1]->resizeTextMinSize = 0;
    labels[1]->resizeTextMaxSize = 1000;
    EXPECT_EQ(labels[1]->fontSizeUsed(), size) << "the narrowest label's own best fit";
    EXPECT_LT(size, 40);
}

TEST_F(LayoutTest, SwitchesColourOrSwapTheirPictures) {
    SwitchButton& colours = root->AddComponent<SwitchButton>();
    engine::Image& left = Rect("Left", {10, 10}).gameObject().AddComponent<engine::Image>();
    engine::Image& right = Rect("Right", {10, 10}).gameObject().AddComponent<engine::Image>();
    colours.LeftImage.Reset(&left);
    colours.RightImage.Reset(&right);
    // True selects the right side: the right image gets the active colour and the left one the
    // inactive colour.
    colours.ToggleButtonTo(true);
    EXPECT_EQ(left.color, colours.DeactiveColor);
    EXPECT_EQ(right.color, colours.ActiveColor);

    // This variant shows its state by swapping the sprite of ImageToSwitch, where true selects the
    // secondary one. A left image is assigned as well, and its colour must stay as it was.
    SwitchImageButton& pictures = Rect("Swap", {10, 10}).gameObject().AddComponent<SwitchImageButton>();
    engine::Image& image = Rect("Picture", {10, 10}).gameObject().AddComponent<engine::Image>();
    pictures.ImageToSwitch.Reset(&image);
    pictures.LeftImage.Reset(&left);
    // The two sprites are blank but separate objects, and the check compares the pointers, so no
    // picture data is needed.
    pictures.PrimarySprite = std::make_shared<engine::Sprite>();
    pictures.SecondarySprite = std::make_shared<engine::Sprite>();
    const engine::Color before = left.color;
    pictures.ToggleButtonTo(true);
    EXPECT_EQ(image.sprite, pictures.SecondarySprite);
    EXPECT_EQ(left.color, before) << "no recolouring";
}

TEST_F(WidgetsTest, TheLoadingTitleCyclesItsDotsAndTheBarShowsTheClampedProgress) {
    TempFolder folder;
    // The data path and the preferences file are pointed into the temporary folder before the
    // scene controller exists, so nothing in this test reads or writes a real user's settings.
    engine::Application::SetPersistentDataPath(folder.Path());
    engine::Preferences::UseFile(folder.Path() + "/prefs.json");
    // The loading screen is not handed this controller; it finds the controller itself and reads
    // LoadinStatus01 from it.
    SceneController& scenes = engine::CreateObject("Scenes").AddComponent<SceneController>();
    scenes.SetEnabled(false);  // it only provides the progress here
    engine::SceneObject& overlay = engine::CreateObject("Loading");
    LoadingScreenUI& loading = overlay.AddComponent<LoadingScreenUI>();
    engine::Image& bar = engine::CreateObject("Bar").AddComponent<engine::Image>();
    engine::Text& title = engine::CreateObject("Title").AddComponent<engine::Text>();
    title.text = "authored";
    loading.LoadingBar.Reset(&bar);
    loading.LoadingTitleText.Reset(&title);
    EXPECT_EQ(LoadingScreenUI::Instance(), &loading);
    LoadingScreenUI& later = engine::CreateObject("Loading2").AddComponent<LoadingScreenUI>();
    EXPECT_EQ(LoadingScreenUI::Instance(), &loading) << "a later overlay is not used";
    // Switched off so that only the first overlay runs during the frames below.
    later.SetEnabled(false);

    std::vector<std::string> titles;
    // 20 frames are 2.5 s, sampled after every fourth. The title has four forms, so the fifth
    // sample shows the wrap from three dots back to none, and the authored text is gone by the
    // first.
    for (int i = 0; i < 20; ++i) {
        engine.Frame(0.125f);
        if (i % 4 == 3) titles.push_back(title.text);  // every 0.5 s
    }
    EXPECT_EQ(titles,
              (std::vector<std::string>{"LOADING", "LOADING.", "LOADING..", "LOADING...", "LOADING"}));
    // Progress outside 0 to 1 is cut to the nearest end: 1.3 fills the bar and -0.2 empties it.
    // Each value needs a frame, because the bar is refreshed then and not on assignment.
    for (const auto& [status, shown] :
         {std::pair{1.3f, 1.0f}, std::pair{-0.2f, 0.0f}, std::pair{0.4f, 0.4f}}) {
        scenes.LoadinStatus01 = status;
        Frames(1);
        EXPECT_FLOAT_EQ(bar.fillAmount, shown) << status;
    }
    EXPECT_FALSE(loading.IsGdprDialogOpen()) << "no dialog set";
    // A new object is active, so assigning it is enough for the dialog to count as open.
    engine::SceneObject& dialog = engine::CreateObject("Consent");
    loading.GdprDialog.Reset(&dialog);
    EXPECT_TRUE(loading.IsGdprDialogOpen());
    loading.OnGdprDialogClosed();
    EXPECT_FALSE(loading.IsGdprDialogOpen());
    overlay.SetActive(false);
    EXPECT_FALSE(loading.IsOn());
    // The preferences are emptied while the data path still points at the temporary folder; the
    // path is released after that.
    engine::Preferences::DeleteAll();
    engine::Application::ClearPersistentDataPath();
}

}  // namespace
