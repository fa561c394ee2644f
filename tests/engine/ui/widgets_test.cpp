/*
 * Drives sliders, buttons, input fields and key shortcuts through whole engine frames and checks
 * the state and events that come out. Slider and button tests use the fixture's scripted pointers.
 * The input field and shortcut fixtures also add an input subsystem with a queued source, whose
 * events must be queued before the Frame that is to deliver them. Listeners record what the
 * widgets report, so the tests can check the order and number of events as well as the final
 * values.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/log.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/key_shortcut.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/engine/ui/ui_fixture.h"

namespace engine::test {
namespace {

// Feeds queued key and touch events at the start of the next frame.
class QueuedInput : public InputSource {
public:
    std::vector<std::pair<KeyCode, bool>> keys;
    std::vector<std::pair<int, Vector2>> touchesDown, touchesUp;
    std::string text;  // typed text, as a keyboard layout makes it
    // Empties every queue after delivery, so an event arrives once. A key stays down in the input
    // state until a matching false entry is queued. Touch starts go in before touch ends.
    void Pump(InputState& s) override {
        for (auto [k, down] : keys)
            s.SetKey(k, down);
        if (!text.empty()) s.AppendText(text);
        text.clear();
        for (auto [id, p] : touchesDown)
            s.TouchBegan(id, p);
        for (auto [id, p] : touchesUp)
            s.TouchEnded(id, p);
        keys.clear();
        touchesDown.clear();
        touchesUp.clear();
    }
};

class WidgetsTest : public UiFixture {
protected:
    // The canvas is a reference and has to be bound here; the base fixture, with its engine, is
    // already built by then.
    WidgetsTest() : canvas(MakeCanvas()) {}
    Canvas& canvas;
};

TEST_F(WidgetsTest, SliderClampsRoundsAndMovesItsFill) {
    RectTransform& area =
        MakeRect("Slider", canvas.transform(), {0, 0}, {0, 0}, {100, 100}, {400, 40}, {0, 0});
    Slider& slider = area.gameObject().AddComponent<Slider>();
    RectTransform& fill = MakeRect("Fill", area, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    fill.gameObject().AddComponent<Image>();
    slider.fillRect.Reset(&fill);
    std::vector<float> reported;
    slider.onValueChanged.AddListener([&](float v) { reported.push_back(v); });

    struct Case {
        float min, max;
        bool whole;
        float set;
        float value;
        float fill;  // fill's anchorMax.x
    };
    // The cases run in order on one slider, and each ends on a value different from the one
    // before, so each reports once. Rounding turns 3.4 into 3, and the fill is the share of the
    // range: 3 / 10 = 0.3, or (15 - 10) / (20 - 10) = 0.5 for the last case.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f, 0.25f}, {0, 1, false, 7, 1, 1},       {0, 1, false, -3, 0, 0},
        {0, 10, true, 3.4f, 3, 0.3f},       {0, 10, true, 3.6f, 4, 0.4f}, {10, 20, false, 15, 15, 0.5f},
    };
    for (const Case& c : cases) {
        slider.minValue = c.min;
        slider.maxValue = c.max;
        slider.wholeNumbers = c.whole;
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value, c.value) << c.set;
        EXPECT_NEAR(fill.AnchorMax().x, c.fill, 1e-5) << c.set;
    }
    // Clamped and rounded values are reported, not the ones passed in. Changing the range between
    // cases adds no event of its own.
    EXPECT_EQ(reported, (std::vector<float>{0.25f, 1, 0, 3, 4, 15}));
    slider.SetValue(15);  // unchanged: no event
    slider.SetValueWithoutNotify(12);
    EXPECT_EQ(reported.size(), 6u);

    // A press at three quarters of the track sets the value there.
    slider.minValue = 0;
    slider.maxValue = 1;
    slider.wholeNumbers = false;
    // The track starts at x = 100 and is 400 wide, so x = 400 gives 300 / 400 = 0.75. A y of 120
    // is halfway up its 40 units.
    Down(0, {100 + 300, 120});
    Frame();
    EXPECT_NEAR(slider.value, 0.75f, 1e-4);
    // The pointer is still held, so this is a drag: 100 / 400 = 0.25.
    Move(0, {100 + 100, 120});
    Frame();
    EXPECT_NEAR(slider.value, 0.25f, 1e-4);
    Up(0);
    Frame();
}

TEST_F(WidgetsTest, ButtonTintFollowsPressAndInteractable) {
    RectTransform& rt = MakeRect("B", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0});
    Button& b = rt.gameObject().AddComponent<Button>();
    Image& img = rt.gameObject().AddComponent<Image>();  // added after the button: still its target
    // Without a fade the tint reaches its target within the frame, so exact colours can be
    // compared.
    b.fadeDuration = 0;
    Frame();
    EXPECT_EQ(img.tintColor(), b.normalColor);
    Down(0, {50, 50});
    Frame();
    EXPECT_EQ(img.tintColor(), b.pressedColor);
    Up(0);
    Frame();
    EXPECT_EQ(img.tintColor(), b.normalColor);
    b.interactable = false;
    Frame();
    EXPECT_EQ(img.tintColor(), b.disabledColor);
    EXPECT_EQ(img.color, Color::white());  // the widget's own colour is untouched
}

class InputFieldTest : public WidgetsTest {
protected:
    InputFieldTest() {
        auto& inputs = engine.AddSubsystem(std::make_unique<InputSubsystem>());
        source = &inputs.AddSource(std::make_unique<QueuedInput>());
        RectTransform& rt = MakeRect("Name", canvas.transform(), {0, 0}, {0, 0}, {0, 0}, {300, 50}, {0, 0});
        rt.gameObject().AddComponent<Image>();
        field = &rt.gameObject().AddComponent<InputField>();
        RectTransform& label = MakeRect("Label", rt, {0, 0}, {1, 1}, {0, 0}, {0, 0});
        Text& text = label.gameObject().AddComponent<Text>();
        // The label stretches over the whole field, so it is kept out of pointer hits and a tap
        // lands on the field's own image.
        text.raycastTarget = false;
        field->textComponent.Reset(&text);
        field->onValueChanged.AddListener([this](std::string s) { changes.push_back(s); });
        field->onEndEdit.AddListener([this](std::string s) { ends.push_back(s); });
    }
    // Presses all the keys in one frame and releases them in the next, so a later call with the
    // same key is a fresh press.
    void Keys(std::vector<KeyCode> down) {
        for (KeyCode k : down)
            source->keys.push_back({k, true});
        Frame();
        for (KeyCode k : down)
            source->keys.push_back({k, false});
        Frame();
    }
    void Tap(Vector2 p) {
        Down(0, p);
        Frame();
        Up(0);
        Frame();
    }
    QueuedInput* source = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(InputFieldTest, TypingEditsTheFocusedFieldUpToItsLimit) {
    field->characterLimit = 4;
    Keys({KeyCode::A});  // not focused yet
    EXPECT_EQ(field->text, "");
    Tap({10, 10});
    ASSERT_TRUE(field->isFocused());
    Keys({KeyCode::B});
    // Both keys arrive in one frame and make a single change event, "b7 ", not one per character.
    Keys({KeyCode::Alpha7, KeyCode::Space});
    // Queued ahead of C, so shift is already down when the letters are read. Keys releases only
    // the keys it was given, so shift stays held for the rest of the test.
    source->keys.push_back({KeyCode::LeftShift, true});
    Keys({KeyCode::C, KeyCode::D});  // only one more fits
    EXPECT_EQ(field->text, "b7 C");
    Keys({KeyCode::Backspace});
    EXPECT_EQ(field->text, "b7 ");
    Keys({KeyCode::Return});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"b7 "});
    // The key pressed before focus is missing here, and so is the D that did not fit. Backspace
    // counts as a change, while Return only ends the edit.
    EXPECT_EQ(changes, (std::vector<std::string>{"b", "b7 ", "b7 C", "b7 "}));
    EXPECT_EQ(field->textComponent->text, "b7 ");
}

// A source that types text (the window's) is read as text: any script, and no key is typed twice.
TEST_F(InputFieldTest, TypedTextInAnyScriptGoesInAsItCame) {
    Tap({10, 10});
    ASSERT_TRUE(field->isFocused());
    source->text = "Ж";
    // Text and key reach the field in the same frame; the text wins, so no "z" is added.
    Keys({KeyCode::Z});  // the key press that made it types nothing of its own
    source->text = "é李";
    Frame();
    EXPECT_EQ(field->text, "Жé李");
    source->text = "a\nb";  // no line break gets in
    Frame();
    EXPECT_EQ(field->text, "Жé李ab");
    // Return is still read as a key after text input and ends the edit.
    Keys({KeyCode::Return});
    EXPECT_EQ(ends, std::vector<std::string>{"Жé李ab"});
}

TEST_F(InputFieldTest, EscapeRestoresAndATapElsewhereEndsTheEdit) {
    field->SetTextWithoutNotify("Rider");
    Tap({10, 10});
    Keys({KeyCode::X});
    EXPECT_EQ(field->text, "Riderx");
    // Escape puts back the text from the start of the edit, and onEndEdit reports that restored
    // text rather than "Riderx".
    Keys({KeyCode::Escape});
    EXPECT_EQ(field->text, "Rider");
    EXPECT_EQ(ends, std::vector<std::string>{"Rider"});

    Tap({10, 10});
    Keys({KeyCode::Y});
    // This point is outside the 300 by 50 field. Losing focus this way keeps the edit, unlike
    // Escape.
    Tap({900, 600});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends.back(), "Ridery");
    // Pasted text keeps valid characters only and respects the limit.
    field->characterLimit = 6;
    // The line break is dropped and the limit counts characters, not bytes: A, B, the two-byte
    // letter, C, D and E make six, so F and G are cut. The literal is split because C to F are hex
    // digits and would be read as part of the escape before them.
    field->SetText(
        "A\nB\xC3\xA4"
        "CDEFG");
    EXPECT_EQ(field->text,
              "AB\xC3\xA4"
              "CDE");
}

TEST_F(InputFieldTest, PointersComeFromInputTouchesByDefault) {
    // With no callback set, the UI system takes its pointers from the input subsystem's touches.
    ui->pointerSource = nullptr;
    RectTransform& rt = MakeRect("Go", canvas.transform(), {0, 0}, {0, 0}, {500, 500}, {100, 100}, {0, 0});
    rt.gameObject().AddComponent<Image>();
    Button& b = rt.gameObject().AddComponent<Button>();
    int clicks = 0;
    b.onClick.AddListener([&] { ++clicks; });
    source->touchesDown.push_back({3, {550, 550}});
    Frame();
    source->touchesUp.push_back({3, {550, 550}});
    Frame();
    // One more frame with nothing queued: the finished touch must not click again.
    Frame();
    EXPECT_EQ(clicks, 1);
}

class KeyShortcutTest : public WidgetsTest {
protected:
    KeyShortcutTest() {
        auto& inputs = engine.AddSubsystem(std::make_unique<InputSubsystem>());
        source = &inputs.AddSource(std::make_unique<QueuedInput>());
    }
    // A button with a shortcut; its clicks are counted in clicks[name].
    Button& MakeButton(const std::string& name, const std::string& key, Transform& parent) {
        RectTransform& rt = MakeRect(name, parent, {0, 0}, {0, 0}, {0, 0}, {100, 40}, {0, 0});
        rt.gameObject().AddComponent<Image>();
        Button& b = rt.gameObject().AddComponent<Button>();
        // The name is captured by value because the listener outlives this call. An entry appears
        // in clicks only at the first click, so comparing the whole map also shows that no other
        // button fired.
        b.onClick.AddListener([this, name] { ++clicks[name]; });
        rt.gameObject().AddComponent<KeyShortcut>().key = key;
        return b;
    }
    void Press(KeyCode key) {
        source->keys.push_back({key, true});
        Frame();
        source->keys.push_back({key, false});
        Frame();
    }
    QueuedInput* source = nullptr;
    std::map<std::string, int> clicks;
};

TEST_F(KeyShortcutTest, APressActsOnceOnTheFirstControlThatCanTakeIt) {
    // Escape opens the pause panel, whose resume button also answers Escape and comes later in the frame.
    Button& pause = MakeButton("PauseButton", "Esc", canvas.transform());
    RectTransform& panel = MakeRect("Pause", canvas.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    // "Esc" and "Escape" both name the same key.
    Button& resume = MakeButton("Resume", "Escape", panel);
    pause.onClick.AddListener([&] {
        panel.gameObject().SetActive(true);
        pause.gameObject().SetActive(false);
    });
    resume.onClick.AddListener([&] {
        panel.gameObject().SetActive(false);
        pause.gameObject().SetActive(true);
    });
    Frame();  // everything has started
    // Hidden only after a frame in which its button was active, so the shortcut has already
    // started when the panel is shown again.
    panel.gameObject().SetActive(false);
    Frame();

    Press(KeyCode::Escape);
    // Had the one press reached both buttons, Resume would be counted too and the panel would be
    // closed again.
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"PauseButton", 1}}));
    EXPECT_TRUE(panel.gameObject().activeSelf());
    Press(KeyCode::Escape);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"PauseButton", 1}, {"Resume", 1}}));
    EXPECT_FALSE(panel.gameObject().activeSelf());

    // A button that cannot be pressed leaves the key to the next one; without a button, onKey acts.
    Button& locked = MakeButton("Locked", "Enter", canvas.transform());
    locked.interactable = false;
    MakeButton("Next", "Return", canvas.transform());
    SceneObject& restart = CreateObject("Restart");
    int restarts = 0;
    KeyShortcut& r = restart.AddComponent<KeyShortcut>();
    r.key = "R";
    r.onKey.AddListener([&] { ++restarts; });
    // Return answers to both "Enter" and "Return", so Locked and Next compete for this press.
    Press(KeyCode::Return);
    Press(KeyCode::R);
    EXPECT_EQ(clicks["Next"], 1);
    // Uses count because indexing the map would insert an entry for Locked.
    EXPECT_EQ(clicks.count("Locked"), 0u);
    EXPECT_EQ(restarts, 1);

    LogCapture log;
    // The name is changed after the shortcut has already worked, so the new one must be looked up
    // again. Two presses log one message, not one each.
    r.key = "NoSuchKey";
    Press(KeyCode::R);
    Press(KeyCode::R);
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(log.Count("unknown key 'NoSuchKey'"), 1u);
}

// A pop-up over a screen takes the screen's clicks, and so its keys, though the screen's button comes first.
TEST_F(KeyShortcutTest, AButtonCoveredByAPopUpLeavesItsKeyToThePopUp) {
    MakeButton("Play", "Enter", canvas.transform());
    RectTransform& popUp = MakeRect("PopUp", canvas.transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    popUp.gameObject().AddComponent<Image>();  // blocks the pointer over the whole screen
    MakeButton("Ok", "Enter", popUp);
    Frame();
    Press(KeyCode::Return);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Ok", 1}}));
    // With the pop-up gone nothing covers Play, so the same key now reaches it.
    popUp.gameObject().SetActive(false);
    Frame();
    Press(KeyCode::Return);
    EXPECT_EQ(clicks, (std::map<std::string, int>{{"Ok", 1}, {"Play", 1}}));
}

}  // namespace
}  // namespace engine::test
