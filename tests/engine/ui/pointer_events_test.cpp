/*
 * Simulates touches on a 1280x720 screen and checks which button hears about them, in what order,
 * and how authored calls reach component methods. MakeButton hooks listeners that append
 * "name.press", "name.release" and "name.click" to one shared list, and the tests compare that
 * list after Frame has dispatched the queued pointers. CallLog plays the same part for calls that
 * are stored as data and found by name through reflection. The closing test reads such calls from
 * JSON, with NameContext resolving the object names.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "engine/scene/reflection.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "tests/engine/ui/ui_fixture.h"

// Receives authored calls by method name.
class CallLog : public engine::Behaviour {
public:
    std::vector<std::string> calls;
    void OnGasDown() { calls.push_back("down"); }
    void OnGasUp() { calls.push_back("up"); }
    // The recorded text carries the argument's value, so a test can tell that the authored bool
    // arrived and was not just defaulted.
    void OnResumeClicked(bool toggleFlips) {
        calls.push_back(toggleFlips ? "resume(true)" : "resume(false)");
    }
    void OnImage(engine::Image* image) {
        calls.push_back(image ? "image " + image->gameObject().name() : "none");
    }
};

// Authored calls name their target method with a string, so a method has to be listed here to be
// found that way.
REFLECT(CallLog, METHOD(OnGasDown), METHOD(OnGasUp), METHOD(OnResumeClicked), METHOD(OnImage));

namespace engine::test {

namespace {

// The base fixture is constructed first, so MakeCanvas can already run in the initialiser list.
// The button listeners hold this and write to events, so held pointers must be cancelled in the
// destructor body, while events still exists.
class PointerEventsTest : public UiFixture {
protected:
    PointerEventsTest() : canvas(MakeCanvas()) {}
    // Buttons still held would report their release into `events` while the engine shuts down.
    ~PointerEventsTest() override { ui->eventSystem().CancelAll(); }

    // A 200x200 button with an image whose bottom-left corner is at (x, y) on the 1280x720 screen.
    Button& MakeButton(const std::string& name, Transform& parent, float x, float y) {
        RectTransform& rt = MakeRect(name, parent, {0, 0}, {0, 0}, {x, y}, {200, 200}, {0, 0});
        rt.gameObject().AddComponent<Image>();
        Button& b = rt.gameObject().AddComponent<Button>();
        // The name is captured by value because the parameter is a reference that may be gone by
        // the time the button fires.
        b.onClick.AddListener([this, name] { events.push_back(name + ".click"); });
        b.onPress.AddListener([this, name] { events.push_back(name + ".press"); });
        b.onRelease.AddListener([this, name] { events.push_back(name + ".release"); });
        return b;
    }

    Canvas& canvas;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(PointerEventsTest, TwoTouchesHoldOneButtonUntilTheLastLifts) {
    MakeButton("Gas", canvas.transform(), 100, 100);
    Down(0, {150, 150});
    Frame();
    EXPECT_EQ(events, Events{"Gas.press"});
    // (250, 250) is still inside the button's 100..300 square. The button now has two holders, and
    // the second one reports no new press.
    Down(1, {250, 250});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(events, (Events{"Gas.press", "Gas.click"}));  // still held by touch 1
    // The second finger slides off before lifting: release, but no click.
    Move(1, {900, 600});
    Frame();
    Up(1);
    Frame();
    EXPECT_EQ(events, (Events{"Gas.press", "Gas.click", "Gas.release"}));
}

TEST_F(PointerEventsTest, TouchesOnDifferentButtonsAreIndependent) {
    MakeButton("Gas", canvas.transform(), 100, 100);
    MakeButton("Brake", canvas.transform(), 900, 100);
    Down(0, {150, 150});
    Down(1, {950, 150});
    Frame();
    Up(1);
    Frame();
    // On a lift the release is reported before the click. Gas stays silent because touch 0 has not
    // moved or lifted.
    EXPECT_EQ(events, (Events{"Gas.press", "Brake.press", "Brake.release", "Brake.click"}));
    // A finger lost without an end (input reset) releases without clicking.
    ui->pointerSource = [] { return std::vector<PointerInput>{}; };
    Frame();
    EXPECT_EQ(events.back(), "Gas.release");
    // The whole list is searched, since a click reported before the release would not show up in
    // events.back().
    EXPECT_EQ(std::count(events.begin(), events.end(), "Gas.click"), 0);
}

TEST_F(PointerEventsTest, TopmostTargetWinsAndCanvasGroupsCanLetPointersThrough) {
    MakeButton("Back", canvas.transform(), 100, 100);
    RectTransform& overlay = MakeRect("Overlay", canvas.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Image& shade = overlay.gameObject().AddComponent<Image>();
    // The overlay comes after the button in the hierarchy and covers the canvas, so it is hit
    // first. It lets the pointer through when its group does not block raycasts or when its image
    // is not a raycast target; either one is enough.
    struct Case {
        bool blocks;
        bool raycastTarget;
        bool reachesButton;
    };
    for (const Case c : {Case{true, true, false}, Case{false, true, true}, Case{true, false, true}}) {
        events.clear();
        // The first pass adds the group and later passes reuse it, so the case's settings always
        // apply to a single group.
        CanvasGroup* group = overlay.GetComponent<CanvasGroup>();
        if (!group) group = &overlay.gameObject().AddComponent<CanvasGroup>();
        group->blocksRaycasts = c.blocks;
        shade.raycastTarget = c.raycastTarget;
        Down(0, {150, 150});
        Frame();
        Up(0);
        Frame();
        // The shade has no listeners, so a press that it takes leaves events empty.
        EXPECT_EQ(!events.empty(), c.reachesButton) << c.blocks << c.raycastTarget;
    }
}

// Asks the event system during Update, before the UI phase dispatches the frame's pointers.
class OverUiProbe : public Behaviour {
public:
    std::vector<bool> answers;

protected:
    void Update() override { answers.push_back(EventSystem::current()->IsPointerOverGameObject(0)); }
};

TEST_F(PointerEventsTest, PointerOverUiIsKnownInUpdateOfTheFrameItWentDown) {
    MakeButton("Gas", canvas.transform(), 100, 100);
    OverUiProbe& probe = CreateObject("Probe").AddComponent<OverUiProbe>();
    Frame();
    Down(0, {150, 150});  // on the button
    Frame();
    Up(0);  // still over it in the frame it lifts
    Frame();
    Down(0, {900, 600});  // on nothing
    Frame();
    // One answer per frame: no pointer, down on the button, lifting over it, down on empty screen.
    // The second is true only if Update already knows this frame's pointers; an answer kept from
    // the last dispatch would still be false there.
    EXPECT_EQ(probe.answers, (std::vector<bool>{false, true, true, false}));
}

TEST_F(PointerEventsTest, HigherSortingOrderCanvasIsOnTopWhateverTheCreationOrder) {
    // Both buttons below cover the same square, so the press can go to just one of them and the
    // canvas order has to decide.
    Canvas& popup = MakeCanvas();
    popup.sortingOrder = 5;
    MakeButton("Popup", popup.transform(), 100, 100);
    MakeButton("Hud", canvas.transform(), 100, 100);  // later in the hierarchy, lower canvas
    Down(0, {150, 150});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(events, (Events{"Popup.press", "Popup.release", "Popup.click"}));
    // Disabling the top canvas hands the pointer to the one below.
    popup.SetEnabled(false);
    events.clear();
    Down(0, {150, 150});
    Frame();
    EXPECT_EQ(events, Events{"Hud.press"});
}

TEST_F(PointerEventsTest, NonInteractableButtonsIgnorePressesButStillRelease) {
    Button& b = MakeButton("Jump", canvas.transform(), 100, 100);
    // The group sits on the canvas object, above the button, and switches it off although the
    // button's own interactable stays true.
    CanvasGroup& group = canvas.gameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    Down(0, {150, 150});
    Frame();
    Up(0);
    Frame();
    // The refused press holds nothing, so the lift has no release to report either.
    EXPECT_TRUE(events.empty());

    group.interactable = true;
    Down(0, {150, 150});
    Frame();
    b.interactable = false;  // turned off while held: the release still comes
    Up(0);
    Frame();
    EXPECT_EQ(events, (Events{"Jump.press", "Jump.release"}));

    // Hiding a held button releases it, so a held control cannot stick.
    b.interactable = true;
    events.clear();
    Down(0, {150, 150});
    Frame();
    b.gameObject().SetActive(false);
    // No Frame runs after SetActive, so the release must be reported from inside that call.
    EXPECT_EQ(events, (Events{"Jump.press", "Jump.release"}));
}

TEST_F(PointerEventsTest, AClickThatDestroysItsPanelLeavesOtherPointersWorking) {
    RectTransform& panel = MakeRect("Panel", canvas.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Button& close = MakeButton("Close", panel, 100, 100);
    MakeButton("Other", canvas.transform(), 900, 100);
    // MakeButton added its own click listener earlier, so "Close.click" is recorded before this
    // one destroys the button. The destruction happens while the button's click event is still
    // being invoked, and the event system then has to go on to touch 1.
    close.onClick.AddListener([&panel] { DestroyImmediate(panel.gameObject()); });
    Down(0, {150, 150});
    Down(1, {950, 150});
    Frame();
    Up(0);
    Up(1);  // handled after the panel is gone, in the same frame
    Frame();
    EXPECT_EQ(events, (Events{"Close.press", "Other.press", "Close.release", "Close.click", "Other.release",
                              "Other.click"}));
    // Other's image is the one thing left to draw.
    EXPECT_TRUE(ui->BuildDrawList().commands.size() == 1u);
}

TEST_F(PointerEventsTest, AuthoredCallsReachMethodsByName) {
    SceneObject& hud = CreateObject("GameUI");
    CallLog& log = hud.AddComponent<CallLog>();
    Button& gas = MakeButton("Gas", canvas.transform(), 100, 100);
    // The fields are target object, component type, method name and argument; empty braces mean
    // that no argument is passed.
    gas.onPress.persistentCalls.push_back({Ref<SceneObject>(&hud), "CallLog", "OnGasDown", {}});
    gas.onRelease.persistentCalls.push_back({Ref<SceneObject>(&hud), "CallLog", "OnGasUp", {}});
    gas.onClick.persistentCalls.push_back({Ref<SceneObject>(&hud), "CallLog", "OnResumeClicked", false});
    Down(0, {150, 150});
    Frame();
    Up(0);
    Frame();
    EXPECT_EQ(log.calls, (Events{"down", "up", "resume(false)"}));

    // A call to a missing method is logged and the rest still run.
    LogCapture capture;
    gas.onClick.persistentCalls.insert(gas.onClick.persistentCalls.begin(),
                                       PersistentCall{Ref<SceneObject>(&hud), "CallLog", "NoSuchMethod", {}});
    // Press raises the click directly, without a pointer or a Frame. The unknown method comes
    // first in the list, so the good call has to run after the failure.
    gas.Press();
    EXPECT_EQ(log.calls.back(), "resume(false)");
    EXPECT_TRUE(capture.Contains("NoSuchMethod"));
}

// Knows the single name "GameUI" and answers null for others, which Read must turn into an error.
// The object field has to be set before reading, or "GameUI" fails too.
class NameContext : public ReadContext {
public:
    SceneObject* ResolveObject(std::string_view name) override { return name == "GameUI" ? object : nullptr; }
    SceneObject* object = nullptr;
};

TEST_F(PointerEventsTest, CallListsReadFromContent) {
    SceneObject& hud = CreateObject("GameUI");
    CallLog& log = hud.AddComponent<CallLog>();
    NameContext ctx;
    ctx.object = &hud;
    UiEvent<> event;
    // A plain string is a call without an argument, and the object form adds one. The path gives
    // the scene object before the slash, then the component type, then the method after the dot.
    const auto good = nlohmann::json::parse(
        R"(["GameUI/CallLog.OnGasDown", {"call": "GameUI/CallLog.OnResumeClicked", "arg": true}])");
    ASSERT_TRUE(FieldTraits<UiEvent<>>::Read(event, good, ctx)) << ctx.error;
    event.Invoke();
    EXPECT_EQ(log.calls, (Events{"down", "resume(true)"}));

    // An event carrying a scene object or component passes it to a method taking that type.
    UiEvent<Component*> carrying;
    ASSERT_TRUE(FieldTraits<UiEvent<Component*>>::Read(
        carrying, nlohmann::json::parse(R"(["GameUI/CallLog.OnImage"])"), ctx))
        << ctx.error;
    SceneObject& picture = CreateObject("Picture");
    carrying.Invoke(&picture.AddComponent<Image>());
    EXPECT_EQ(log.calls.back(), "image Picture");
    LogCapture capture;
    // A CanvasGroup is a Component but not an Image. The call is dropped rather than made with
    // null, which would have logged "none".
    carrying.Invoke(&picture.AddComponent<CanvasGroup>());
    EXPECT_EQ(log.calls.back(), "image Picture") << "a component of another type is refused";
    EXPECT_TRUE(capture.Contains("does not take the given argument"));

    // In turn: no object in the path, an object the context does not know, a bare string where a
    // list is expected, and an argument of an unsupported JSON type.
    for (const char* bad :
         {R"(["CallLog.OnGasDown"])", R"(["Nobody/CallLog.OnGasDown"])", R"("GameUI/CallLog.X")",
          R"([{"call": "GameUI/CallLog.OnGasDown", "arg": [1]}])"}) {
        UiEvent<> e;
        // Without the reset, a message left by an earlier case would satisfy the check for this
        // one.
        ctx.error.clear();
        EXPECT_FALSE(FieldTraits<UiEvent<>>::Read(e, nlohmann::json::parse(bad), ctx)) << bad;
        EXPECT_FALSE(ctx.error.empty()) << bad;
    }
}

}  // namespace
}  // namespace engine::test
