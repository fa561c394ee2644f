// Ghosts in the headless game: a scripted run is recorded and kept as the level's local ghost, the next
// visit replays it beside the player, and versus races are run against drives read from ghost files.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bike/bike_controller.h"
#include "bike/ghost/ghost_bike_controller.h"
#include "bike/ghost/ghost_pose.h"
#include "core/catalogues/game_data.h"
#include "core/catalogues/level_meta_data.h"
#include "core/store/player_prefs_helper.h"
#include "engine/base/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/goal.h"
#include "level/level_controller.h"
#include "level/level_path.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/drive_sample.h"
#include "online/firebase_db.h"
#include "online/local_ghost_file.h"
#include "online/track_data_manager.h"
#include "tests/game/game_fixture.h"

namespace {

constexpr int kLoadFrames = 600;
constexpr int kRunFrames = 60 * 60;
// The codec's resolution of height, progress and pitch.
constexpr float kQuantumY = 0.01f, kQuantumZ = 1e-4f, kQuantumPitch = 0.1f;

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool AtTheGoal() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr && level->GameState() == GameState::GameOver;
}

// A drive's height, progress and pitch at clock t, as the replay interpolates them.
struct Pose {
    float y, z, pitch;
};
Pose PoseAt(const TrackData& drive, float t) {
    const std::vector<TrackDataPoint>& d = *drive.Data;
    const std::size_t i = ghost_pose::SegmentAt(d, t);
    const float f = ghost_pose::Factor(d[i], d[i + 1], t);
    return {d[i].Y + f * (d[i + 1].Y - d[i].Y), d[i].Z + f * (d[i + 1].Z - d[i].Z),
            ghost_pose::InterpolatePitch(d[i].AngleX, d[i + 1].AngleX, f)};
}

// The same drive on a clock running `factor` times slower.
TrackData Stretched(TrackData drive, float factor) {
    for (TrackDataPoint& p : *drive.Data)
        p.Time *= factor;
    drive.Time *= factor;
    return drive;
}

// A frame-stamped input script with every frame moved by shift.
std::string ShiftedScript(const std::string& script, std::int64_t shift) {
    std::istringstream in(script);
    std::ostringstream out;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        long long frame = 0;
        std::string rest;
        if (line.empty() || line[0] == '#' || !(words >> frame)) {
            out << line << '\n';
            continue;
        }
        std::getline(words, rest);
        out << frame + shift << rest << '\n';
    }
    return out.str();
}

class GhostVisits : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        PlayerPrefsHelper::SetIsFirstStart(false);
    }

    // A fresh game (the same data folder) that opens the menu, then the level with its script.
    LevelController& Visit(int levelIndex, const TrackData* opponent = nullptr, std::string script = "") {
        engine.reset();
        StartGame(script.empty() ? LevelScript(levelIndex) : script);
        EXPECT_TRUE(RunUntil([] { return MainMenuUI::Instance() != nullptr; }, kLoadFrames));
        Frames(2);
        SceneController::Instance()->LoadLevel(levelIndex);
        LevelController& level = *LevelController::Instance();
        level.SetLevelIndex(levelIndex);
        if (opponent != nullptr) {
            level.SetVersusLevel(*opponent);
            TrackDataManager::Instance()->SetOpponentData(*opponent);
        }
        EXPECT_TRUE(RunUntil(LevelReady, kLoadFrames));
        return level;
    }

    // The frame in which the run of a visit starts (a versus race counts down first).
    std::int64_t RunStartFrame(int levelIndex, const TrackData* opponent, const std::string& script) {
        LevelController& level = Visit(levelIndex, opponent, script);
        EXPECT_TRUE(RunUntil([&] { return level.GameState() == GameState::Running; }, kRunFrames));
        return engine->time().frameCount;
    }

    // Rides to the goal; the drive recorded there.
    TrackData RecordRun(int levelIndex) {
        Visit(levelIndex);
        EXPECT_TRUE(RunUntil(AtTheGoal, kRunFrames));
        Frames(3);
        const std::optional<TrackData>& drive = TrackDataManager::Instance()->LastDrive();
        EXPECT_TRUE(drive.has_value());
        return drive.value_or(TrackData{});
    }
};

}  // namespace

// The acceptance ride: a curved level recorded, written, and replayed on the next visit to within the
// codec's resolution, finishing at the recorded time.
TEST_F(GhostVisits, ARecordRunBecomesTheLocalGhostAndTheNextVisitReplaysIt) {
    const int index = 4;  // a curved level: the ghost turns with the path
    const TrackData recorded = RecordRun(index);
    ASSERT_TRUE(recorded.Data && recorded.Data->size() > 100);
    EXPECT_FALSE(recorded.DeathData.has_value()) << "no deaths, no death list";
    const std::vector<TrackDataPoint>& samples = *recorded.Data;
    for (std::size_t i = 3; i + 1 < samples.size(); ++i) {
        ASSERT_NEAR(samples[i].Time - samples[i - 1].Time, 0.04f, 1e-4f)
            << "one sample per two steps, at " << i;
    }
    const std::filesystem::path file = local_ghost::FilePath(index);
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    EXPECT_EQ(file.parent_path().filename().string(), FirebaseDb::AppVersion() + "_Drives");
    const std::string written = ReadFile(file);
    const std::optional<TrackData> decoded = local_ghost::Load(index);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->Bike, recorded.Bike);
    EXPECT_NEAR(decoded->Time, recorded.Time, 0.001f);

    LevelController& level = Visit(index);
    EXPECT_EQ(level.Ghost(), nullptr) << "the local ghost waits for the player to start";
    GhostBikeController* ghost = nullptr;
    int checked = 0;
    const float dt = engine::Time::fixedDeltaTime();
    for (int frame = 0; frame < kRunFrames && !(ghost != nullptr && ghost->IsFinished()); ++frame) {
        Frames(1);
        ghost = level.Ghost();
        if (ghost == nullptr || ghost->Transform() == nullptr || ghost->IsFinished()) continue;
        // Each step aims the ghost at the drive's pose of the end of that step.
        const float t = level.GhostGameTime() + dt;
        if (t > samples.back().Time) continue;
        const Pose want = PoseAt(recorded, t);
        // The codec's own reading error of this moment is allowed on top of its resolution.
        const Pose read = PoseAt(*decoded, t);
        const engine::Vector3 at = ghost->Position();
        LevelPath& path = *LevelPath::Instance();
        const float z = path.GetPercentageOnPath(at, false);
        const float pitch =
            RecordedPitch(ghost->Transform()->Forward(), ghost->YRotation(), path.IsCurvedLevel);
        ASSERT_NEAR(at.y, want.y, kQuantumY + std::fabs(read.y - want.y)) << "t " << t;
        ASSERT_NEAR(z, want.z, kQuantumZ + std::fabs(read.z - want.z)) << "t " << t;
        ASSERT_LT(std::fabs(engine::Mathf::DeltaAngle(pitch, want.pitch)),
                  kQuantumPitch + std::fabs(engine::Mathf::DeltaAngle(read.pitch, want.pitch)))
            << "t " << t;
        ++checked;
    }
    ASSERT_NE(ghost, nullptr);
    EXPECT_GT(checked, 300);
    ASSERT_TRUE(ghost->IsFinished());
    EXPECT_NEAR(ghost->FinishTime(), recorded.Time, 1.5f / 60.0f) << "it finishes at the recorded time";

    // What the player sees beside them: a translucent copy on its own layer, living in the level.
    engine::SceneObject& model = *ghost->Model();
    EXPECT_EQ(model.layer(), GhostBikeController::kGhostLayer);
    EXPECT_TRUE(ghost->transform().IsChildOf(engine::FindObjectOfType<LevelMetaData>()->transform()));
    for (const engine::MeshRenderer* r :
         ghost->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
        ASSERT_NE(r->sharedMaterial(), nullptr);
        EXPECT_EQ(r->sharedMaterial()->name, "Ghost");
        EXPECT_TRUE(r->sharedMaterial()->IsTransparent());
    }

    // The same script gives the same time: no new record, so the ghost file stays as it was.
    ASSERT_TRUE(RunUntil(AtTheGoal, kRunFrames));
    Frames(3);
    EXPECT_FALSE(level.WasNewRecord());
    EXPECT_EQ(ReadFile(file), written);
}

// A run with a death and a checkpoint respawn: the drive holds both times with a sample at each, and its
// ghost dies and comes back where the player did.
TEST_F(GhostVisits, ADeathAndARespawnAreReplayedWhereTheyHappened) {
    const int index = 2;
    LevelController* level = &Visit(index);
    ASSERT_TRUE(RunUntil([&] { return level->IsCheckpointReached(); }, kRunFrames));
    level->PlayerBike()->SetBikeExploded();
    Frames(30);
    level->SetCheckpointButtonClicked();
    ASSERT_TRUE(RunUntil(AtTheGoal, kRunFrames));
    Frames(3);
    const TrackData recorded = *TrackDataManager::Instance()->LastDrive();
    ASSERT_TRUE(recorded.DeathData.has_value());
    ASSERT_EQ(recorded.DeathData->size(), 2u);
    const float died = (*recorded.DeathData)[0], back = (*recorded.DeathData)[1];
    EXPECT_GT(back, died + 0.45f) << "time spent dead counts on the ghost clock";

    const auto sampled = [&](float t) {
        return std::any_of(recorded.Data->begin(), recorded.Data->end(),
                           [&](const TrackDataPoint& p) { return p.Time == t; });
    };
    EXPECT_TRUE(sampled(died)) << "a sample at the death step";
    EXPECT_TRUE(sampled(back)) << "and at the respawn step";

    const std::optional<TrackData> replayed = local_ghost::Load(index);
    ASSERT_TRUE(replayed.has_value());
    level = &Visit(index);
    ASSERT_TRUE(RunUntil([&] { return level->Ghost() != nullptr; }, kRunFrames));
    GhostBikeController& ghost = *level->Ghost();
    int deaths = 0;
    auto sub = ghost.OnGhostDied.SubscribeScoped([&] { ++deaths; });
    ASSERT_TRUE(RunUntil([&] { return level->GhostGameTime() >= died; }, kRunFrames));
    Frames(2);
    EXPECT_FALSE(ghost.IsAlive());
    EXPECT_EQ(deaths, 1);
    ASSERT_TRUE(RunUntil([&] { return level->GhostGameTime() >= back + 0.1f; }, kRunFrames));
    EXPECT_TRUE(ghost.IsAlive());
    EXPECT_EQ(ghost.SpawnCount(), 2);
    // Back on the drive as the file has it.
    const Pose want = PoseAt(*replayed, level->GhostGameTime() + engine::Time::fixedDeltaTime());
    EXPECT_NEAR(ghost.Position().y, want.y, kQuantumY);
    EXPECT_NEAR(LevelPath::Instance()->GetPercentageOnPath(ghost.Position(), false), want.z, kQuantumZ);
    ASSERT_TRUE(RunUntil([&] { return ghost.IsFinished(); }, kRunFrames));
}

// Versus races against a drive read back from a ghost file: the opponent spawns at once, drawn as it is;
// the goal sees it cross, and whoever is first wins.
TEST_F(GhostVisits, VersusRacesAgainstADriveFromAFile) {
    const int index = 1;
    RecordRun(index);
    const std::optional<TrackData> fromFile = local_ghost::Load(index);
    ASSERT_TRUE(fromFile.has_value());
    const std::string file = ReadFile(local_ghost::FilePath(index));

    struct Race {
        const char* name;
        float clock;  // the opponent's drive replayed this many times slower
        GameResult result;
    };
    for (const Race race : {Race{"a faster opponent", 0.8f, GameResult::Defeat},
                            Race{"a slower opponent", 1.5f, GameResult::Victory}}) {
        SCOPED_TRACE(race.name);
        const TrackData opponent = Stretched(*fromFile, race.clock);
        // The script's presses are timed for a run that starts at once: move them behind the countdown.
        const std::int64_t shift = RunStartFrame(index, &opponent, LevelScript(index)) -
                                   RunStartFrame(index, nullptr, LevelScript(index));
        LevelController& level = Visit(index, &opponent, ShiftedScript(LevelScript(index), shift));
        ASSERT_TRUE(RunUntil([&] { return level.Ghost() != nullptr; }, kLoadFrames));
        GhostBikeController& ghost = *level.Ghost();
        EXPECT_NE(level.GameState(), GameState::Running) << "the opponent is there before the start";
        EXPECT_TRUE(ghost.IsVersus());
        for (const engine::MeshRenderer* r :
             ghost.gameObject().GetComponentsInChildren<engine::MeshRenderer>(true))
            EXPECT_NE(r->sharedMaterial()->name, "Ghost") << "an opponent is drawn as it is";
        const Goal* goal = LevelPath::Instance()->Goal();
        ASSERT_NE(goal, nullptr);
        EXPECT_NE(goal->GetComponent<engine::Rigidbody>(), nullptr) << "the goal watches for the ghost";

        ASSERT_TRUE(RunUntil(AtTheGoal, kRunFrames));
        EXPECT_EQ(level.GameResult(), race.result);
        if (race.result == GameResult::Defeat) {
            EXPECT_TRUE(ghost.IsFinished()) << "the goal saw the ghost cross";
            EXPECT_LT(ghost.FinishTime(), level.GameTime());
        } else {
            EXPECT_FALSE(ghost.IsFinished());
        }
        Frames(3);
        EXPECT_EQ(ReadFile(local_ghost::FilePath(index)), file) << "a versus run is no local ghost";
    }
}
