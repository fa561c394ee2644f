// A ghost replaying drives on the test ground under a fake level: it follows the drive, dies and comes
// back where the drive did, finishes on its own, and refuses drives it cannot replay.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "bike/camera_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/ghost/ghost_run_context.h"
#include "bike/wheel.h"
#include "core/dev/dev_mode.h"
#include "engine/base/log.h"
#include "engine/camera/virtual_camera.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "tests/bike/bike_fixture.h"

namespace {

using bike_testing::BikeFixture;
using engine::Quaternion;
using engine::Vector3;

// Seconds. Expected poses are looked up at ghostTime + kStep, which fits only while this equals
// the fixed step that FakeClock adds.
constexpr float kStep = 0.02f;
constexpr float kPathLength = 100.0f;  // m, the fake level runs along +z from the origin

// Stands in for the level: a straight path along z, a clock the test runs, bikes from the template.
class FakeGhostRun : public GhostRunContext {
public:
    BikeController* player = nullptr;
    engine::SceneObject* root = nullptr;
    bool versus = false;
    bool running = false;
    bool clockRunning = false;
    // Game clock in seconds. A versus opponent's finish time is compared with it, while the drive
    // itself is followed on ghostTime.
    float gameTime = 0.0f;
    float ghostTime = 0.0f;
    // The counters let a test tell a spawn that happened once from one that was repeated or never
    // came.
    int spawns = 0;
    int setGhostCalls = 0;
    int finishListens = 0;
    engine::Event<> reset;

    BikeController* PlayerBike() const override { return player; }
    engine::SceneObject* LevelRoot() const override { return root; }
    bool IsVersusLevel() const override { return versus; }
    bool IsRunning() const override { return running; }
    float GameTime() const override { return gameTime; }
    float GhostGameTime() const override { return ghostTime; }
    // The bike asked for is ignored and the motocross template is always used, so a test about the
    // bike kind has to look at ghost.Drive() instead of the model.
    engine::SceneObject* SpawnBike(Vector3 position, Quaternion rotation, ::Bike) override {
        ++spawns;
        return &engine::Instantiate(*engine::LoadTemplate("templates/bikes/motocross.json"), position,
                                    rotation);
    }
    void SetGhost(GhostBikeController&) override { ++setGhostCalls; }
    // Just counts the call. The fake never reports a goal, so the versus test calls SetGoalReached
    // itself.
    bool ListenGhostFinish(GhostBikeController&) override {
        ++finishListens;
        return true;
    }
    // Progress 0.25 gives z = 25 m. x is always 0, so an x other than 0 on the ghost is its
    // sideways offset. The int argument is left untouched.
    GhostPathPoint PathPosition(float percentage01, int&) override {
        return {Vector3(0.0f, 0.0f, percentage01 * kPathLength), 0.0f};
    }
    // The subscription goes to the caller, and a test fires the event with reset.Invoke().
    engine::ScopedSubscription OnRunReset(std::function<void()> handler) override {
        return reset.SubscribeScoped(std::move(handler));
    }
};

// FakeClock is added by type, without constructor arguments, so it reaches the run through this
// pointer. The fixture sets it and clears it again.
FakeGhostRun* theRun = nullptr;

// Runs the fake level's clocks in the physics step, ahead of the ghost (it is created first).
class FakeClock : public engine::Behaviour {
protected:
    void FixedUpdate() override {
        // clockRunning is separate from running, so a test can end the run while the clocks go on.
        if (theRun == nullptr || !theRun->clockRunning) return;
        theRun->ghostTime += engine::Time::fixedDeltaTime();
        theRun->gameTime += engine::Time::fixedDeltaTime();
    }
};

// Keys pressed for one frame.
class KeyTaps : public engine::InputSource {
public:
    // Keys for the next Pump, which takes them and leaves the list empty.
    std::vector<engine::KeyCode> down;
    // Lets go of the keys of the last call before pressing the new ones. With down = {G}, the
    // first Pump presses G and the second releases it, unless the test has asked for it again.
    void Pump(engine::InputState& state) override {
        for (engine::KeyCode k : released_)
            state.SetKey(k, false);
        released_ = std::move(down);
        // A moved-from vector may still hold something, so it is emptied explicitly; leftovers
        // would be pressed again in the next frame.
        down.clear();
        for (engine::KeyCode k : released_)
            state.SetKey(k, true);
    }

private:
    // The keys held now, to be released at the next Pump.
    std::vector<engine::KeyCode> released_;
};

// z is progress along the path from 0 to 1, not metres. Fields not set here keep their defaults.
TrackDataPoint Sample(float time, float y, float z, float pitch = 0.0f) {
    TrackDataPoint p;
    p.Time = time;
    p.Y = y;
    p.Z = z;
    p.AngleX = pitch;
    return p;
}

// A ride along the path at speed m/s from z0 (m), one sample every two steps, at height y.
TrackData Ride(float seconds, float speed, float y = 1.0f, float z0 = 2.0f) {
    TrackData drive;
    // A known bike, so that Initialize has no reason to warn and the tests that count log lines
    // see just their own.
    drive.Bike = ::Bike::Motocross;
    // Data is optional and has to be given a value before samples can be added.
    drive.Data.emplace();
    // The small slack keeps rounding in the summed t from dropping the last sample. A 2 s ride has
    // 51 samples, from 0 to 2 s, 0.04 s apart.
    for (float t = 0.0f; t <= seconds + 1e-4f; t += 2 * kStep)
        drive.Data->push_back(Sample(t, y, (z0 + speed * t) / kPathLength));
    drive.Time = seconds;
    return drive;
}

// Holds a player's bike, the fake run and its clock for each test. A test usually builds a drive
// with Ride, gives it to a ghost through Initialize, calls Go, and then steps frames until
// ghostTime reaches the moment it wants to check.
class GhostReplay : public ::testing::Test {
protected:
    GhostReplay() {
        GhostRunContext::Set(&run);
        theRun = &run;
        engine::CreateObject("Clock").AddComponent<FakeClock>();
        run.root = &engine::CreateObject("Level");
        run.player = &f.Spawn({0, 0.3f, 2.0f});  // where the drives below begin
        // The clocks stay at 0 through these frames because clockRunning is still false.
        f.Frames(30);
    }
    ~GhostReplay() override {
        // run is declared after f and so is destroyed before it, while the clock object belongs to
        // the engine in f. Clearing the pointer first keeps FakeClock from reaching a dead run.
        theRun = nullptr;
        GhostRunContext::Remove(&run);
    }

    // Tests call this after the constructor has made the clock object, which keeps the clock ahead
    // of the ghost in a step.
    GhostBikeController& NewGhost() {
        return engine::CreateObject("Ghost").AddComponent<GhostBikeController>();
    }
    // Starts the run and its clock.
    void Go() { run.running = run.clockRunning = true; }
    // The drive's pose at clock t, interpolated.
    static Vector3 DrivePosition(const TrackData& drive, float t) {
        const std::vector<TrackDataPoint>& d = *drive.Data;
        // Finds the segment that holds t. Stopping at i + 2 keeps d[i + 1] valid, so a drive needs
        // at least two samples.
        std::size_t i = 0;
        while (i + 2 < d.size() && d[i + 1].Time < t)
            ++i;
        // Two samples with the same time would divide by zero, so the earlier one is taken. The
        // clamp holds the last pose after the end. At 10 m/s, t = 0.06 lies halfway between the
        // samples at 0.04 s (2.4 m) and 0.08 s (2.8 m), which gives 2.6 m.
        const float f = d[i].Time == d[i + 1].Time
                            ? 0.0f
                            : std::clamp((t - d[i].Time) / (d[i + 1].Time - d[i].Time), 0.0f, 1.0f);
        return {0.0f, d[i].Y + f * (d[i + 1].Y - d[i].Y), (d[i].Z + f * (d[i + 1].Z - d[i].Z)) * kPathLength};
    }

    BikeFixture f;
    FakeGhostRun run;
};

TEST_F(GhostReplay, ALocalGhostWaitsForTheRunThenRidesTheDriveAndFinishesOnItsOwn) {
    const TrackData drive = Ride(2.0f, 10.0f);
    GhostBikeController& ghost = NewGhost();
    ASSERT_TRUE(ghost.Initialize(drive));
    // Without Go the run is not running, so these frames must pass without a spawn.
    f.Frames(5);
    EXPECT_FALSE(ghost.IsInitialized()) << "a local ghost waits for the player to start";
    EXPECT_EQ(run.spawns, 0);

    Go();
    f.Frames(1);
    ASSERT_TRUE(ghost.IsInitialized());
    EXPECT_EQ(run.setGhostCalls, 1);
    EXPECT_EQ(run.finishListens, 0) << "only a versus opponent is watched at the goal";
    engine::SceneObject& model = *ghost.Model();
    EXPECT_EQ(ghost.gameObject().transform().Parent(), &run.root->transform()) << "it lives under the level";
    EXPECT_EQ(model.layer(), GhostBikeController::kGhostLayer);
    EXPECT_EQ(model.GetComponentInChildren<BikeController>(true), nullptr) << "nothing drives the copy";
    for (const Wheel* w : model.GetComponentsInChildren<Wheel>(true))
        EXPECT_TRUE(w->IsGhost());
    for (const engine::SceneObject* o : {&model, &ghost.Transform()->Find("Frame")->gameObject()})
        EXPECT_EQ(o->layer(), GhostBikeController::kGhostLayer);

    int died = 0;
    auto sub = ghost.OnGhostDied.SubscribeScoped([&] { ++died; });
    float worst = 0.0f;
    // Stops short of the last sample at 2 s, so the check below that the ghost is not finished
    // still means something.
    while (run.ghostTime < 1.9f) {
        f.Frames(1);
        // Each step aims at the pose of the end of that step.
        const Vector3 expected = DrivePosition(drive, run.ghostTime + kStep);
        // The ghost's own x is used on both sides, so this measures height and progress alone. x
        // is checked after the loop.
        worst = std::max(worst,
                         Vector3::Distance(ghost.Position(), {ghost.Position().x, expected.y, expected.z}));
    }
    EXPECT_LT(worst, 0.01f) << "the ghost keeps to the drive";
    EXPECT_NEAR(ghost.Position().x, 0.0f, 0.01f) << "on the path's line, not the player's";
    EXPECT_FALSE(ghost.IsFinished());
    // Ten steps are 0.2 s and take the clock from about 1.9 s to about 2.1 s, past the end of the
    // drive.
    f.Frames(10);
    EXPECT_TRUE(ghost.IsFinished()) << "past the last sample it finishes without a goal";
    EXPECT_NEAR(ghost.FinishTime(), 2.0f, 2 * kStep);
    // The drive has no death times, so this one event comes from finishing.
    EXPECT_EQ(died, 1) << "finishing lets the rider go";
    EXPECT_EQ(ghost.SpawnCount(), 1);
}

TEST_F(GhostReplay, DeathsAndRespawnsComeAtTheirTimesWithoutPilingUpListeners) {
    TrackData drive = Ride(3.0f, 8.0f);
    // The times alternate between death and respawn: dead at 0.51, back at 1.01, dead at 1.51,
    // back at 2.01. They lie between two steps, so rounding in the summed clock cannot move an
    // event to another step.
    drive.DeathData = std::vector<float>{0.51f, 1.01f, 1.51f, 2.01f};
    GhostBikeController& ghost = NewGhost();
    ASSERT_TRUE(ghost.Initialize(drive));
    Go();
    f.Frames(2);
    // Counted once the first model is in place and before the test adds its own listener, which is
    // why the check at the end allows one more on OnGhostDied.
    const std::size_t diedListeners = ghost.OnGhostDied.Count();
    const std::size_t destroyedListeners = ghost.OnBikeDestroyed.Count();
    int died = 0;
    auto sub = ghost.OnGhostDied.SubscribeScoped([&] { ++died; });

    // Leaves the clock at 0.50, just before the death. The next frame takes it to 0.52 and past
    // 0.51.
    while (run.ghostTime < 0.495f)
        f.Frames(1);
    EXPECT_TRUE(ghost.IsAlive());
    f.Frames(1);
    EXPECT_FALSE(ghost.IsAlive());
    EXPECT_EQ(died, 1);
    // Up to about 0.92 s, still before the respawn at 1.01.
    f.Frames(20);
    EXPECT_EQ(died, 1) << "once per death";
    EXPECT_EQ(ghost.SpawnCount(), 1);

    while (run.ghostTime < 0.995f)
        f.Frames(1);
    EXPECT_FALSE(ghost.IsAlive());
    f.Frames(1);
    EXPECT_TRUE(ghost.IsAlive());
    EXPECT_EQ(ghost.SpawnCount(), 2) << "the same step respawns the bike";
    const Vector3 expected = DrivePosition(drive, run.ghostTime + kStep);
    EXPECT_NEAR(ghost.Position().z, expected.z, 0.01f) << "at the drive's pose";
    EXPECT_NEAR(ghost.Position().y, expected.y, 0.01f);

    // Covers the second death at 1.51 and the second respawn at 2.01, which makes three spawns
    // with the first one.
    while (run.ghostTime < 2.2f)
        f.Frames(1);
    EXPECT_EQ(ghost.SpawnCount(), 3);
    EXPECT_EQ(died, 2);
    EXPECT_EQ(ghost.OnGhostDied.Count(), diedListeners + 1) << "the old model's parts left with it";
    EXPECT_EQ(ghost.OnBikeDestroyed.Count(), destroyedListeners);
    EXPECT_EQ(run.setGhostCalls, 1) << "a respawn is the same ghost";
    // Had the two earlier models stayed, there would be eight.
    EXPECT_EQ(engine::FindObjectsOfType<Wheel>(true).size(), 4u) << "the ghost's two and the player's";
}

// After the player's goal the run no longer runs, but the ghost clock does: a respawn due then does not
// wait for a run that never comes back.
TEST_F(GhostReplay, ALocalGhostRespawningAfterThePlayersGoalStillFinishes) {
    TrackData drive = Ride(2.0f, 8.0f);
    // Dead from 0.6 s and back at 1.2 s. The run is stopped at about 0.8 s, in between, so the
    // respawn falls due when running is already false.
    drive.DeathData = std::vector<float>{0.6f, 1.2f};
    GhostBikeController& ghost = NewGhost();
    ASSERT_TRUE(ghost.Initialize(drive));
    Go();
    while (run.ghostTime < 0.8f)
        f.Frames(1);
    run.running = false;  // the player reached the goal; the ghost clock goes on
    while (run.ghostTime < 2.5f)
        f.Frames(1);
    EXPECT_EQ(ghost.SpawnCount(), 2);
    EXPECT_TRUE(ghost.IsFinished());
}

TEST_F(GhostReplay, APoseTooFarForOneStepIsJumpedTo) {
    TrackData drive = Ride(2.0f, 8.0f);
    // At 1 s the drive moves 20 m in one sample (0.04 s: 500 m/s, two steps of 250 m/s).
    for (TrackDataPoint& p : *drive.Data) {
        // Each sample from 1 s on is moved by the same 20 m, so just the segment from 0.96 s to 1
        // s is steep and the ride goes on at 8 m/s after it. The last sample is at 38 m, progress
        // 0.38, still within range.
        if (p.Time > 1.0f - 1e-4f) p.Z += 20.0f / kPathLength;
    }
    GhostBikeController& ghost = NewGhost();
    ASSERT_TRUE(ghost.Initialize(drive));
    Go();
    float fastest = 0.0f;
    while (run.ghostTime < 1.5f) {
        f.Frames(1);
        // Looked at after each frame, since a burst of speed in a single step would not show at
        // the end.
        fastest = std::max(fastest, ghost.Velocity().Magnitude());
    }
    // One spawn at the start and one for each of the two steps inside the steep segment, about 10
    // m apiece.
    EXPECT_EQ(ghost.SpawnCount(), 3) << "respawned at each pose too far to drive to";
    EXPECT_LE(fastest, ghost_pose::kMaxDriveSpeed);
    EXPECT_NEAR(ghost.Position().z, DrivePosition(drive, run.ghostTime + kStep).z, 0.01f);
    EXPECT_TRUE(ghost.IsAlive());
}

TEST_F(GhostReplay, AVersusOpponentSpawnsAtOnceBesideItsLineAndFinishesAtTheGoal) {
    // Set before Initialize, which already spawns the opponent on a versus level.
    run.versus = true;
    GhostBikeController& ghost = NewGhost();
    // Long enough that the goal at 2 s comes well before the last sample, so the finish cannot
    // come from the drive running out.
    ASSERT_TRUE(ghost.Initialize(Ride(5.0f, 8.0f)));
    ASSERT_TRUE(ghost.IsInitialized()) << "no wait for the run to start";
    EXPECT_EQ(run.finishListens, 1);
    f.Frames(3);
    EXPECT_NEAR(ghost.Position().x, -1.0f, 0.02f) << "1 m to the side of its line before the start";
    Go();
    while (run.ghostTime < 2.0f)
        f.Frames(1);
    // The player stands at the start: the offset fades with the distance.
    const float distance = Vector3::Distance(ghost.Position(), run.player->Position());
    // The opponent is on the negative x side and VersusOffset gives the size of the offset, hence
    // the minus sign.
    EXPECT_NEAR(-ghost.Position().x, ghost_pose::VersusOffset(run.ghostTime, distance), 0.05f);
    ghost.SetGoalReached();
    EXPECT_TRUE(ghost.IsFinished());
    // The finish is taken from the game clock at the goal and not from the 5 s length of the
    // drive.
    EXPECT_NEAR(ghost.FinishTime(), run.gameTime, 1e-4f);
    const Vector3 at = ghost.Position();
    f.Frames(5);
    EXPECT_TRUE(ghost.IsFinished());
    EXPECT_LT(ghost.Position().z, at.z + 1.0f) << "no longer driven";
}

TEST_F(GhostReplay, AWaitingGhostGoesWithAClearedRun) {
    GhostBikeController& ghost = NewGhost();
    // The Ref turns false once the object is destroyed, so it can be tested when the plain
    // reference to the ghost may no longer be used.
    engine::Ref<engine::SceneObject> object(&ghost.gameObject());
    ASSERT_TRUE(ghost.Initialize(Ride(2.0f, 8.0f)));
    run.reset.Invoke();
    f.Frames(1);
    EXPECT_FALSE(object) << "its level is gone";
    // A ghost that was still waiting would spawn now.
    Go();
    f.Frames(2);
    EXPECT_EQ(run.spawns, 0);
}

// Drives from files and from other players: none may crash the replay or reach the physics as a broken
// pose. Each refused drive leaves no ghost and says why once.
TEST_F(GhostReplay, HostileDrivesAreRefusedWithOneLogLineEach) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::string name;
        TrackData drive;
    };
    std::vector<Case> cases;
    // Adds a case that starts as a valid 1 s ride and is then spoiled in one way by change. The
    // ride has 26 samples, so the indexes used below exist.
    const auto with = [&](std::string name, auto change) {
        TrackData d = Ride(1.0f, 8.0f);
        change(d);
        cases.push_back({std::move(name), std::move(d)});
    };
    with("no samples", [](TrackData& d) { d.Data.reset(); });
    with("one sample", [](TrackData& d) { d.Data->resize(1); });
    with("NaN height", [&](TrackData& d) { (*d.Data)[3].Y = nan; });
    with("infinite progress", [&](TrackData& d) { (*d.Data)[3].Z = inf; });
    with("NaN pitch", [&](TrackData& d) { (*d.Data)[4].AngleX = nan; });
    // Comparisons with NaN are false, so a check that one time is less than the one before does
    // not catch it by itself.
    with("NaN time", [&](TrackData& d) { (*d.Data)[5].Time = nan; });
    with("times going back", [](TrackData& d) { (*d.Data)[5].Time = (*d.Data)[4].Time - 0.01f; });
    with("progress below 0", [](TrackData& d) { (*d.Data)[0].Z = -0.01f; });
    with("progress above 1", [](TrackData& d) { (*d.Data)[2].Z = 1.5f; });
    with("NaN death time", [&](TrackData& d) { d.DeathData = std::vector<float>{0.2f, nan}; });
    with("death times going back", [](TrackData& d) { d.DeathData = std::vector<float>{0.5f, 0.2f}; });
    // One sample over the limit, padded with copies of the last one, so the values stay finite and
    // no time goes back.
    with("oversized", [](TrackData& d) { d.Data->resize(TrackData::kMaxSamples + 1, d.Data->back()); });
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the counts below start from zero.
        engine::LogCapture log;
        GhostBikeController& ghost = NewGhost();
        EXPECT_FALSE(ghost.Initialize(c.drive));
        // Starts the run as well: a refused drive must not leave a ghost that waits and then
        // spawns.
        Go();
        f.Frames(3);
        EXPECT_FALSE(ghost.IsInitialized());
        EXPECT_EQ(ghost.Model(), nullptr);
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
        EXPECT_EQ(log.Lines().size(), 1u);
        // The ghost goes at once and the run stops, so the next case begins with no ghost and no
        // run.
        engine::DestroyImmediate(ghost.gameObject());
        run.running = run.clockRunning = false;
    }
    EXPECT_EQ(run.spawns, 0);
}

TEST_F(GhostReplay, AnUnknownBikeRidesAsTheDefaultBike) {
    TrackData drive = Ride(1.0f, 8.0f);
    drive.Bike = static_cast<::Bike>(42);
    engine::LogCapture log;
    GhostBikeController& ghost = NewGhost();
    ASSERT_TRUE(ghost.Initialize(drive));
    EXPECT_EQ(ghost.Drive().Bike, ::Bike::Motocross);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "unknown bike"), 1u);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(GhostReplay, InputsAndTheJumpEdgeFollowTheSamples) {
    TrackData drive = Ride(1.0f, 8.0f);
    // With samples 0.04 s apart, gas is on for the first half second and the jump is held at 0.32
    // s and 0.36 s, which covers several steps. The flip begins after 0.6 s.
    for (TrackDataPoint& p : *drive.Data) {
        p.Gas = p.Time < 0.5f;
        p.Jump = p.Time > 0.3f && p.Time < 0.4f;
        p.FlipB = p.Time > 0.6f;
    }
    GhostBikeController& ghost = NewGhost();
    int jumps = 0;
    // Subscribed before Initialize so that no early edge is missed.
    auto sub = ghost.OnJumpPressed.SubscribeScoped([&] { ++jumps; });
    ASSERT_TRUE(ghost.Initialize(drive));
    Go();
    f.Frames(5);
    EXPECT_TRUE(ghost.IsGasDown());
    EXPECT_FALSE(ghost.IsFlipDown());
    while (run.ghostTime < 0.9f)
        f.Frames(1);
    EXPECT_FALSE(ghost.IsGasDown());
    EXPECT_TRUE(ghost.IsFlipBackwardDown());
    EXPECT_TRUE(ghost.IsAnyInputDown());
    EXPECT_EQ(jumps, 1) << "one edge for the held jump";
}

TEST_F(GhostReplay, TheDevelopmentKeyPutsTheCameraOnTheGhostAndKeepsItThereAcrossRespawns) {
    auto input = std::make_unique<engine::InputSubsystem>();
    // Moving the unique_ptr into the engine does not move the subsystem itself, so this reference
    // stays usable.
    KeyTaps& keys = input->AddSource(std::make_unique<KeyTaps>());
    f.engine->AddSubsystem(std::move(input));
    CameraController* camera = CameraController::Instance();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(camera->BikeCam.Get(), nullptr);
    TrackData drive = Ride(2.0f, 8.0f);
    drive.DeathData = std::vector<float>{0.5f, 1.0f};
    GhostBikeController& ghost = NewGhost();
    ASSERT_TRUE(ghost.Initialize(drive));
    Go();
    f.Frames(2);
    // Accepts a target anywhere under the ghost, because a respawn replaces the model and with it
    // the transform that was followed.
    const auto onGhost = [&] {
        const engine::Transform* target = camera->BikeCam->follow.Get();
        return target != nullptr && target->IsChildOf(ghost.transform());
    };
    // The pass without development mode comes first, while the camera has not yet been put on the
    // ghost.
    for (const bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "--dev" : "a player's game");
        DevMode::SetOn(dev);
        keys.down = {engine::KeyCode::G};
        // One frame with the key down and one with it up, so the second pass is a new press.
        f.Frames(2);
        EXPECT_EQ(onGhost(), dev);
    }
    // The mode is shared by the whole process, so it is not left on for other tests. It also shows
    // that the camera stays on the ghost after the respawn at 1 s without it.
    DevMode::SetOn(false);
    while (run.ghostTime < 1.1f)
        f.Frames(1);
    EXPECT_EQ(ghost.SpawnCount(), 2);
    EXPECT_TRUE(onGhost()) << "the respawned ghost keeps the camera";
}

}  // namespace

REFLECT(FakeClock);
