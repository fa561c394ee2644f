/*
 * Drives an InputState by hand, with no window or event source, and checks what it reports for
 * keys, mouse buttons and touches. Each test plays the part of the frame loop: BeginFrame opens a
 * frame, calls such as SetKey or TouchBegan feed it, and the getters are read before the next
 * BeginFrame. That order matters, because BeginFrame is what clears the one-frame edges, turns an
 * idle touch Stationary and drops touches whose end has been shown.
 */
#include "engine/input/input_state.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

TEST(InputState, KeyEdgesLastExactlyOneFrame) {
    InputState s;
    s.BeginFrame();
    s.SetKey(KeyCode::W, true);
    EXPECT_TRUE(s.GetKey(KeyCode::W));
    EXPECT_TRUE(s.GetKeyDown(KeyCode::W));
    EXPECT_TRUE(s.anyKeyDown());

    s.BeginFrame();
    s.SetKey(KeyCode::W, true);  // auto-repeat while held is not a new press
    EXPECT_TRUE(s.GetKey(KeyCode::W));
    EXPECT_FALSE(s.GetKeyDown(KeyCode::W));

    s.BeginFrame();
    s.SetKey(KeyCode::W, false);
    EXPECT_FALSE(s.GetKey(KeyCode::W));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::W));

    s.BeginFrame();
    EXPECT_FALSE(s.GetKeyUp(KeyCode::W));
    EXPECT_FALSE(s.anyKey());
}

TEST(InputState, PressAndReleaseInOneFrameShowsBothEdges) {
    InputState s;
    s.BeginFrame();
    s.SetKey(KeyCode::Space, true);
    s.SetKey(KeyCode::Space, false);
    // The held state follows the last call, while each edge is remembered on its own, so a press
    // shorter than a frame is not lost.
    EXPECT_TRUE(s.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(s.GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(s.GetKey(KeyCode::Space));
    // Out-of-range codes are never pressed.
    s.SetKey(KeyCode::Count, true);
    EXPECT_FALSE(s.GetKey(KeyCode::Count));
    EXPECT_FALSE(s.GetMouseButton(7));
}

TEST(InputState, TouchPhasesAndDeltas) {
    InputState s;
    s.BeginFrame();
    s.TouchBegan(3, {100, 50});
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(s.GetTouch(0).fingerId, 3);

    s.BeginFrame();
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
    s.TouchMoved(3, {110, 40});
    s.TouchMoved(3, {120, 45});  // two moves in a frame add up
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
    // The delta runs from the position at the start of the frame: (100, 50) to (120, 45) gives
    // (20, -5).
    EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2(20, -5));

    s.BeginFrame();
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2::zero());
    s.TouchEnded(3, {130, 45});
    // An ended touch stays listed, at its final position, until the next BeginFrame removes it.
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(0).position, Vector2(130, 45));

    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, TapWithinOneFrameReportsBeganThenEnded) {
    InputState s;
    s.BeginFrame();
    s.TouchBegan(0, {10, 10});
    s.TouchMoved(0, {12, 10});
    s.TouchEnded(0, {15, 10});
    // A touch has one phase per frame, so an end that arrives in the frame of the start is held
    // back until the next BeginFrame.
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2::zero());

    s.BeginFrame();
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(s.GetTouch(0).position, Vector2(15, 10));
    // Counted from the move to x 12, not from the start at x 10: 15 - 12 = 3.
    EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2(3, 0));

    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);
}

TEST(InputState, QuickRepeatedTapsOnOneIdAreAllSeen) {
    // Two taps of finger 0 in consecutive frames, then two mouse clicks the same way.
    InputState s;
    s.mouseTouchFingerId = 4;
    const std::vector<TouchPhase> expected = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began,
                                              TouchPhase::Ended};
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<TouchPhase> seen;
        // Two taps need four reports, and the second tap arrives while the first still owes its
        // end. Only frames 0 and 1 feed input; the others let the delayed phases come out before
        // the list is checked to be empty.
        for (int frame = 0; frame < 6; ++frame) {
            s.BeginFrame();
            if (frame < 2 && pass == 0) {
                s.TouchBegan(0, {1, 1});
                s.TouchEnded(0, {1, 1});
            }
            if (frame < 2 && pass == 1) {
                s.SetMouseButton(0, true);
                s.SetMouseButton(0, false);
            }
            for (const Touch& t : s.touches())
                seen.push_back(t.phase);
        }
        EXPECT_EQ(seen, expected) << "pass " << pass;
        EXPECT_EQ(s.touchCount(), 0);
    }
}

TEST(InputState, FingersKeepOrderAndIdsAreReused) {
    InputState s;
    s.BeginFrame();
    // The first id is already in use when the second is asked for, so the two calls give 0 and 1.
    s.TouchBegan(s.FreeFingerId(), {1, 1});
    s.TouchBegan(s.FreeFingerId(), {2, 2});
    s.TouchBegan(1, {9, 9});  // still down: ignored
    ASSERT_EQ(s.touchCount(), 2);
    EXPECT_EQ(s.GetTouch(1).fingerId, 1);
    EXPECT_EQ(s.GetTouch(1).position, Vector2(2, 2));

    s.BeginFrame();
    s.TouchCanceled(0);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Canceled);
    // TouchCanceled takes no position, so the last known one stays.
    EXPECT_EQ(s.GetTouch(0).position, Vector2(1, 1));
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.FreeFingerId(), 0);
    s.TouchMoved(42, {0, 0});  // unknown finger
    EXPECT_EQ(s.touchCount(), 1);
}

TEST(InputState, MouseActsAsTouchWhenSimulated) {
    InputState s;
    s.mouseTouchFingerId = 5;
    s.BeginFrame();
    s.SetMousePosition({200, 300});
    s.SetMouseButton(0, true);
    EXPECT_TRUE(s.GetMouseButtonDown(0));
    EXPECT_EQ(s.mousePosition(), Vector3(200, 300, 0));
    ASSERT_EQ(s.touchCount(), 1);
    EXPECT_EQ(s.GetTouch(0).fingerId, 5);
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);
    // The id lent to the mouse must not be handed to a real finger as well.
    EXPECT_NE(s.FreeFingerId(), 5);

    s.BeginFrame();
    s.SetMousePosition({210, 290});
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(s.GetTouch(0).deltaPosition, Vector2(10, -10));

    s.BeginFrame();
    s.SetMouseButton(0, false);
    EXPECT_TRUE(s.GetMouseButtonUp(0));
    EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);

    // With the simulation off a click still counts as a button press but makes no touch.
    InputState plain;
    plain.simulateTouchWithMouse = false;
    plain.BeginFrame();
    plain.SetMouseButton(0, true);
    EXPECT_TRUE(plain.GetMouseButton(0));
    EXPECT_EQ(plain.touchCount(), 0);
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(InputState, TouchesAreCappedAsOnAScreenAndAFloodOfTapsStaysShort) {
    InputState s;
    s.BeginFrame();
    // Ids beyond the limit are refused rather than queued, so the list holds ids 0 to kMaxTouches
    // - 1 in order.
    for (int id = 0; id < 200000; ++id)
        s.TouchBegan(id, {1, 1});
    ASSERT_EQ(s.touchCount(), InputState::kMaxTouches);
    EXPECT_EQ(s.GetTouch(InputState::kMaxTouches - 1).fingerId, InputState::kMaxTouches - 1);
    EXPECT_FALSE(s.TouchBegan(InputState::kMaxTouches, {1, 1}));
    for (int id = 0; id < 200000; ++id)
        s.TouchEnded(id, {2, 2});

    // Once the fingers are lifted there is room again.
    s.BeginFrame();
    // These touches began and ended in one frame, so the first BeginFrame brings up their Ended
    // phase and the second removes them.
    s.BeginFrame();
    EXPECT_EQ(s.touchCount(), 0);
    EXPECT_TRUE(s.TouchBegan(123, {5, 5}));
    s.TouchEnded(123, {5, 5});

    // 100,000 taps of one finger within a frame: the first and the last are seen, none is left down.
    s.BeginFrame();
    s.BeginFrame();
    for (int i = 0; i < 100000; ++i) {
        s.TouchBegan(0, {1, 1});
        s.TouchMoved(0, {2, 2});
        s.TouchEnded(0, {3, 3});
    }
    int frames = 0;
    int began = 0;
    // Reads before it advances, so the current frame counts too. The bound of 100 makes a long
    // backlog of taps fail the test instead of being played out.
    while (s.touchCount() > 0 && frames < 100) {
        for (const Touch& t : s.touches())
            began += t.fingerId == 0 && t.phase == TouchPhase::Began;
        s.BeginFrame();
        ++frames;
    }
    EXPECT_LT(frames, 100);
    EXPECT_GE(began, 2);
    EXPECT_EQ(s.touchCount(), 0);
}

}  // namespace
}  // namespace engine
