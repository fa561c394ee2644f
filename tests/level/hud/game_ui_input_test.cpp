/*
 * Checks how keys, touches and the mouse turn into the HUD's held flags, change events and button
 * looks. Device input is queued first and takes effect in the next Frame(), while direct calls
 * such as OnGasDown() act at once. The fixture spawns a bike before each test, since keys are read
 * only while a player bike exists, and counts the HUD's events. Jump differs from the held
 * controls: it is a request that is used up by reading it, and a cooldown guards it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/key_code.h"
#include "tests/level/hud/hud_fixture.h"

namespace {

using engine::KeyCode;

// Pointer positions that have to fall on the matching on-screen controls, so they must follow the
// HUD layout when it moves.
constexpr engine::Vector2 kGas{1170, 110};
constexpr engine::Vector2 kFlipForward{290, 110};
constexpr engine::Vector2 kFlipBackward{110, 110};
constexpr engine::Vector2 kBrake{990, 110};

class GameUIInput : public HudFixture {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use hud
        // without checking it.
        ASSERT_NE(hud, nullptr);
        SpawnBike();
        hud->OnPlayerInputChanged.Subscribe([this] { ++changes; });
        hud->OnJumpPressed.Subscribe([this] { ++jumps; });
    }
    void TearDown() override {
        hud->OnPlayerInputChanged.Clear();  // the HUD outlives the counters while the engine shuts down
        hud->OnJumpPressed.Clear();
    }
    int changes = 0;
    int jumps = 0;
};

TEST_F(GameUIInput, KeysActThroughTheirEdges) {
    struct Step {
        KeyCode key;
        bool down;
        bool gas, brake, flipForward, flipBackward;
    };
    // W and Up held together: releasing either releases gas.
    const Step steps[] = {
        {KeyCode::W, true, true, false, false, false},
        {KeyCode::UpArrow, true, true, false, false, false},
        {KeyCode::UpArrow, false, false, false, false, false},
        {KeyCode::W, false, false, false, false, false},
        {KeyCode::S, true, false, true, false, false},
        {KeyCode::DownArrow, true, false, true, false, false},
        {KeyCode::D, true, false, true, true, false},
        {KeyCode::LeftArrow, true, false, true, true, true},
        {KeyCode::DownArrow, false, false, false, true, true},
        {KeyCode::D, false, false, false, false, true},
        {KeyCode::LeftArrow, false, false, false, false, false},
    };
    // The steps build on each other: held keys carry over, and each row lists the flags expected
    // after its own edge. S is still held when DownArrow goes up, yet brake ends.
    for (const Step& s : steps) {
        Key(s.key, s.down);
        Frame();
        SCOPED_TRACE(std::string(engine::KeyCodeName(s.key)) + (s.down ? " down" : " up"));
        EXPECT_EQ(hud->IsGasDown(), s.gas);
        EXPECT_EQ(hud->IsBrakeDown(), s.brake);
        EXPECT_EQ(hud->IsFlipForwardDown(), s.flipForward);
        EXPECT_EQ(hud->IsFlipBackwardDown(), s.flipBackward);
        EXPECT_EQ(hud->IsFlipDown(), s.flipForward || s.flipBackward);
        EXPECT_EQ(hud->IsAnyInputDown(), s.gas || s.brake || s.flipForward || s.flipBackward);
    }
    // One event for each of the 11 edges, also for those that change no flag, such as W going up
    // after UpArrow has already released gas.
    EXPECT_EQ(changes, 11);
}

TEST_F(GameUIInput, ARepeatedPressKeepsTheFirstPressFrame) {
    hud->OnGasDown();
    EXPECT_TRUE(hud->WasGasDownedThisFrame());
    Frame();
    hud->OnGasDown();  // a second finger on the held control
    EXPECT_TRUE(hud->IsGasDown());
    EXPECT_FALSE(hud->WasGasDownedThisFrame());
    // The repeated press still raises the event, although it doesn't renew the press frame.
    EXPECT_EQ(changes, 2);
    // A release in between makes the next press a new one, even within the same frame.
    hud->OnGasUp();
    hud->OnGasDown();
    EXPECT_TRUE(hud->WasGasDownedThisFrame());
}

TEST_F(GameUIInput, TwoTouchesHoldTwoControlsAndShowTheirPressedLooks) {
    TouchDown(0, kGas);
    TouchDown(1, kFlipForward);
    Frame();
    EXPECT_TRUE(hud->IsGasDown());
    EXPECT_TRUE(hud->IsFlipForwardDown());
    EXPECT_TRUE(hud->WasGasDownedThisFrame());
    EXPECT_TRUE(Shown("GameOnUI/GasButton/GasButtonPressed"));
    EXPECT_FALSE(Shown("GameOnUI/GasButton/GasButtonReleased"));

    // Lifting finger 0 must end gas alone; finger 1 still holds its own control.
    TouchUp(0, kGas);
    Frame();
    EXPECT_FALSE(hud->IsGasDown());
    EXPECT_TRUE(hud->IsFlipForwardDown());
    EXPECT_TRUE(Shown("GameOnUI/GasButton/GasButtonReleased"));
    EXPECT_TRUE(Shown("GameOnUI/FlipForwardButton/FlipForwardButtonPressed"));

    // One frame carries a release and two new presses.
    TouchUp(1, kFlipForward);
    TouchDown(2, kBrake);
    TouchDown(3, kFlipBackward);
    Frame();
    EXPECT_FALSE(hud->IsFlipForwardDown());
    EXPECT_TRUE(hud->IsBrakeDown());
    EXPECT_TRUE(hud->IsFlipBackwardDown());
}

TEST_F(GameUIInput, TheMouseButtonPressesAControlAsAFinger) {
    // Queued changes are applied to the input state by a later frame, so the press and the release
    // go into separate frames.
    queued->next.push_back([](engine::InputState& s) {
        s.SetMousePosition(kBrake);
        s.SetMouseButton(0, true);
    });
    Frame();
    EXPECT_TRUE(hud->IsBrakeDown());
    queued->next.push_back([](engine::InputState& s) { s.SetMouseButton(0, false); });
    Frame();
    Frame();
    EXPECT_FALSE(hud->IsBrakeDown());
}

TEST_F(GameUIInput, JumpCooldownIgnoresPressesForASecondOfScaledTime) {
    Key(KeyCode::Space, true);
    Frame();
    EXPECT_EQ(jumps, 1);
    EXPECT_TRUE(hud->HasJumped);
    EXPECT_TRUE(Shown("GameOnUI/JumpButton/JumpButtonPressed"));
    hud->OnJumpUp();
    EXPECT_TRUE(Shown("GameOnUI/JumpButton/JumpButtonReleased"));
    // The request waits for its first reader (the bike's next physics step), also across a checkpoint
    // respawn.
    level->OnCheckpointActivated.Invoke();
    // The checkpoint event clears HasJumped but keeps the request. The first IsJumpDown() uses it
    // up, so the second returns false.
    EXPECT_FALSE(hud->HasJumped);
    EXPECT_TRUE(hud->IsJumpDown());
    EXPECT_FALSE(hud->IsJumpDown());

    Key(KeyCode::Space, false);
    Frame(0.25f);
    Frame();
    hud->OnJumpDown();  // 0.5 s after the accepted press: ignored, no look, no event
    EXPECT_EQ(jumps, 1);
    EXPECT_FALSE(Shown("GameOnUI/JumpButton/JumpButtonPressed"));

    engine::Time::SetTimeScale(0.0f);  // paused: the cooldown stands still
    Frame(0.25f);
    Frame(0.25f);
    // The 0.5 s from before the pause still counts, the two frames at scale 0 add nothing, and two
    // frames of 0.25 s bring the total to 1 s.
    engine::Time::SetTimeScale(1.0f);
    Frame(0.25f);
    Frame(0.25f);  // exactly 1 s of scaled time: the timer is at 0, not below
    hud->OnJumpDown();
    EXPECT_EQ(jumps, 1);
    // One more frame takes the timer below 0, so the next press is accepted.
    Frame();
    hud->OnJumpDown();
    EXPECT_EQ(jumps, 2);
}

TEST_F(GameUIInput, ResetsClearHeldFlagsWithoutEvents) {
    hud->OnGasDown();
    hud->OnFlipBackwardDown();
    hud->OnJumpDown();
    // Taken after the presses, so that an event raised by the reset itself would show.
    const int before = changes;
    level->OnDataReset.Invoke();
    EXPECT_FALSE(hud->IsAnyInputDown());
    EXPECT_FALSE(hud->HasJumped);
    EXPECT_EQ(changes, before);
    // The looks stay pressed until their release comes.
    EXPECT_TRUE(Shown("GameOnUI/GasButton/GasButtonPressed"));
}

TEST_F(GameUIInput, NoKeysAreReadWithoutAPlayerBike) {
    // Destroyed at once, so the bike is already gone when the next frame looks at the keys.
    engine::DestroyImmediate(*bikeRoot);
    Key(KeyCode::W, true);
    Frame();
    EXPECT_FALSE(hud->IsGasDown());
    TouchDown(0, kGas);  // the on-screen controls still work
    Frame();
    EXPECT_TRUE(hud->IsGasDown());
}

}  // namespace
