/*
 * Checks scripted input from its text form to its playback. ParseInputScript turns lines of frame,
 * device and action into a script, or into an error that names the line. A ScriptedInputSource
 * takes over the script and feeds an InputState, so each test frame is a BeginFrame followed by
 * one Pump, and the getters are read after that.
 */
#include "engine/input/scripted_input_source.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/input/input_state.h"

namespace engine {
namespace {

TEST(ScriptedInput, EventsApplyOnTheirFrame) {
    std::string error;
    // The release on frame 2 is written before the press on frame 1, so events must be applied by
    // their frame number and not by their place in the text.
    auto script = ParseInputScript(
        "# gas for two frames, then a tap\n"
        "0 key down W\n"
        "2 key up w   # names are case-insensitive\n"
        "\n"
        "1 key down Space\n"
        "1 key up Space\n"
        "3 touch began 0 100 200\n"
        "4 touch moved 0 110 200\n"
        "5 touch ended 0 110 210\n",
        &error);
    ASSERT_TRUE(script) << error;
    ScriptedInputSource source(std::move(*script));
    InputState s;

    // The phase is compared only when touches is not 0; in the other rows Began is just a filler.
    struct Frame {
        bool w, wDown, wUp, spaceDown, spaceUp;
        int touches;
        TouchPhase phase;
    };
    const Frame expected[] = {
        {true, true, false, false, false, 0, TouchPhase::Began},
        {true, false, false, true, true, 0, TouchPhase::Began},
        {false, false, true, false, false, 0, TouchPhase::Began},
        {false, false, false, false, false, 1, TouchPhase::Began},
        {false, false, false, false, false, 1, TouchPhase::Moved},
        {false, false, false, false, false, 1, TouchPhase::Ended},
        {false, false, false, false, false, 0, TouchPhase::Began},
    };
    // The last event is on frame 5. Frame 6 shows that the ended touch goes away and that the
    // source then counts as finished.
    for (int f = 0; f < 7; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        s.BeginFrame();
        source.Pump(s);
        const Frame& e = expected[f];
        EXPECT_EQ(s.GetKey(KeyCode::W), e.w);
        EXPECT_EQ(s.GetKeyDown(KeyCode::W), e.wDown);
        EXPECT_EQ(s.GetKeyUp(KeyCode::W), e.wUp);
        EXPECT_EQ(s.GetKeyDown(KeyCode::Space), e.spaceDown);
        EXPECT_EQ(s.GetKeyUp(KeyCode::Space), e.spaceUp);
        // Has to stop the test on a mismatch, since GetTouch(0) below needs a touch to exist.
        ASSERT_EQ(s.touchCount(), e.touches);
        if (e.touches) {
            EXPECT_EQ(s.GetTouch(0).phase, e.phase);
        }
    }
    EXPECT_TRUE(source.IsFinished());
}

TEST(ScriptedInput, MouseLinesDriveButtonsAndTheSimulatedTouch) {
    // The mouse moves before it is pressed, so the simulated touch begins at (40, 60). The move on
    // frame 1 then gives a delta of 50 - 40 = 10 in x.
    auto script = ParseInputScript("0 mouse move 40 60\n0 mouse down 0\n1 mouse move 50 60\n2 mouse up 0\n");
    ASSERT_TRUE(script);
    ScriptedInputSource source(std::move(*script));
    InputState s;
    s.BeginFrame();
    source.Pump(s);
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).position, Vector2(40, 60));
    s.BeginFrame();
    source.Pump(s);
    EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2(10, 0));
    s.BeginFrame();
    source.Pump(s);
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(ScriptedInput, BadLinesAreRejectedWithTheirNumber) {
    // Pairs each text with its exact message. The first case has a good line before the bad one,
    // which shows that lines are counted from 1 and that one bad line rejects the whole script.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"0 key down W\nx key down W\n", "line 2: frame must be a whole number >= 0"},
        {"-1 key down W\n", "line 1: frame must be a whole number >= 0"},
        {"0 key down Hyperspace\n", "line 1: unknown key 'Hyperspace'"},
        {"0 key press W\n", "line 1: key action must be down or up"},
        {"0 key down\n", "line 1: wrong number of fields"},
        {"0 touch began 0 10\n", "line 1: wrong number of fields"},
        {"0 touch began 0 10 abc\n", "line 1: bad position"},
        {"0 touch began -2 10 10\n", "line 1: bad finger id"},
        {"0 mouse down 9\n", "line 1: bad button"},
        {"0 joystick down 1\n", "line 1: unknown device 'joystick'"},
        {"0 key\n", "line 1: expected '<frame> <device> <action> ...'"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    EXPECT_FALSE(ScriptedInputSource::FromFile("/nonexistent/input.txt", &error));
    EXPECT_EQ(error, "/nonexistent/input.txt does not exist");
}

TEST(ScriptedInput, KeyNamesRoundTrip) {
    // Walks the codes by number from 1, so it relies on them having no gaps up to kKeyCodeCount.
    // Two codes sharing a name would fail here, as the name can lead back to only one of them.
    for (int i = 1; i < kKeyCodeCount; ++i) {
        const auto key = static_cast<KeyCode>(i);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
    // Short names are understood too, and an empty name gives no key at all.
    EXPECT_EQ(KeyCodeFromName("up"), KeyCode::UpArrow);
    EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
    EXPECT_EQ(KeyCodeFromName(""), std::nullopt);
}

TEST(ScriptedInput, AFrameOfTensOfThousandsOfTouchesKeepsTheScreensLimit) {
    std::string text;
    // The parser accepts all 20000 touches; the limit is applied only when the state receives
    // them.
    for (int id = 0; id < 20000; ++id)
        text += "0 touch began " + std::to_string(id) + " 10 10\n";
    for (int id = 0; id < 20000; ++id)
        text += "1 touch ended " + std::to_string(id) + " 10 10\n";
    std::string error;
    auto script = ParseInputScript(text, &error);
    ASSERT_TRUE(script) << error;
    ScriptedInputSource source(std::move(*script));
    InputState s;
    s.BeginFrame();
    source.Pump(s);
    EXPECT_EQ(s.touchCount(), InputState::kMaxTouches);
    s.BeginFrame();
    source.Pump(s);
    // These touches began a frame earlier, so their end shows at once and a single BeginFrame
    // clears them.
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(ScriptedInput, FilesMustBeRegularAndErrorsNameThePathOnce) {
    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tb-input-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which writes out and closes the
    // file before it is read below.
    std::ofstream(dir / "bad.txt") << "0 key down W\n1 key sideways W\n";
    const struct {
        std::filesystem::path path;
        std::string error;
    } cases[] = {
        {dir, dir.string() + " is a folder, not a file"},
        {dir / "missing.txt", (dir / "missing.txt").string() + " does not exist"},
        {dir / "bad.txt", (dir / "bad.txt").string() + ": line 2: key action must be down or up"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(ScriptedInputSource::FromFile(c.path.string(), &error)) << c.path;
        EXPECT_EQ(error, c.error);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine
