/*
 * Boots the whole game on a scripted input source, steps it at a fixed frame time until the run
 * ends, then reads the result off the level controller. RunSurroundings swaps the process-wide
 * data folder, preference file and resource root before the engine exists and puts them back after
 * it is gone. Start-up, level loading and riding share the report's frame counter, and so a single
 * frame budget. A failed set-up fills in the report's error and returns early.
 */
#include "level/level_script_run.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "bike/bike_controller.h"
#include "core/helpers/resources.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/camera/camera_subsystem.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "level/level_controller.h"
#include "level/scene_controller.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;  // the headless game's frame

// The run's own data folder and resource root, and the caller's folder, preference file and root put back
// at the end.
class RunSurroundings {
public:
    // The initializers must read the caller's settings before the body replaces them, since the
    // destructor restores from these copies.
    explicit RunSurroundings(const std::string& contentDir)
        : callerFolder_(engine::Application::PersistentDataPath()),
          callerPreferences_(engine::Preferences::File()),
          callerRoot_(Resources::Root()) {
        Resources::SetRoot(contentDir);
        std::string pattern = (std::filesystem::temp_directory_path() / "level-script-XXXXXX").string();
        // mkdtemp creates the folder and overwrites the X's in pattern with its real name. On
        // failure folder_ stays empty, which is what Made() reports.
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        engine::Application::SetPersistentDataPath(folder_);
        engine::Preferences::UseFile(folder_ / "prefs.json");
        engine::Preferences::DeleteAll();
    }
    ~RunSurroundings() {
        Resources::SetRoot(callerRoot_);
        // Without a folder only the resource root was changed, so nothing else needs restoring.
        if (folder_.empty()) return;
        // The preferences are pointed back at the caller's file before the folder holding the
        // temporary one is deleted.
        engine::Preferences::UseFile(callerPreferences_);
        engine::Application::SetPersistentDataPath(callerFolder_);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    RunSurroundings(const RunSurroundings&) = delete;
    RunSurroundings& operator=(const RunSurroundings&) = delete;
    bool Made() const { return !folder_.empty(); }

private:
    std::filesystem::path callerFolder_;
    std::filesystem::path callerPreferences_;
    std::string callerRoot_;
    std::filesystem::path folder_;
};

// Steps frames until done() or the budget is spent; a quit (a refused content) ends it too.
template <typename Done>
bool RunUntil(engine::Engine& engine, int& frames, int limit, Done done) {
    // done() is asked before each frame, so a condition that already holds costs no frame. The
    // counter belongs to the caller and carries on from earlier stretches.
    for (; frames < limit && !engine::Application::IsQuitRequested(); ++frames) {
        if (done()) return true;
        engine.Frame(kFrameTime);
    }
    // Asked once more because the last frame of the budget may have been the one that met the
    // condition.
    return done();
}

bool StartUpDone() {
    const SceneController* scenes = SceneController::Instance();
    return scenes != nullptr && scenes->IsStartUpDone();
}

// A defeat ends the run even if the state has not reached GameOver; a victory is only seen through
// GameOver.
bool RunOver() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr &&
           (level->GameState() == GameState::GameOver || level->GameResult() == GameResult::Defeat);
}

std::string Seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(s));
    return text;
}

}  // namespace

// An error hides everything else, since the other fields may then be unset or only partly filled.
std::string LevelScriptRunReport::ToText() const {
    if (!error.empty()) return error;
    char targets[96];
    std::snprintf(targets, sizeof targets, "(3 stars at %.1f s, 2 at %.1f s)",
                  static_cast<double>(threeStarTime), static_cast<double>(twoStarTime));
    if (finished) {
        return "finished in " + Seconds(time) + ", " + std::to_string(stars) + " stars " + targets + ", " +
               std::to_string(deaths) + " deaths; the level was asked for at frame " +
               std::to_string(loadFrame) + " and the run started at frame " + std::to_string(startFrame);
    }
    // Frames are counted from the start of the run, not the boot: startFrame 400 and frames 1000
    // print 600.
    return "not finished (" + std::string(died ? "dead" : "still riding") + " after " + Seconds(time) +
           " of riding, " + std::to_string(frames - startFrame) + " frames)";
}

LevelScriptRunReport RunLevelScript(const LevelScriptRunOptions& options) {
    LevelScriptRunReport report;
    std::string error;
    std::optional<engine::InputScript> script = engine::ParseInputScript(options.inputScript, &error);
    if (!script) {
        report.error = "the script does not read: " + error;
        return report;
    }
    engine::EngineConfig config;
    config.contentDir = options.contentDir.empty() ? std::string(TB_CONTENT_DIR) : options.contentDir;
    std::optional<engine::ProjectSettings> settings =
        engine::ProjectSettings::LoadFile(config.contentDir + "/project.json");
    if (!settings) {
        report.error = "no project settings in " + config.contentDir;
        return report;
    }
    config.settings = std::move(*settings);

    // Declared before the engine, so it is destroyed after it: whatever the engine writes while
    // shutting down still lands in the temporary folder.
    RunSurroundings surroundings(config.contentDir);
    if (!surroundings.Made()) {
        report.error = "no temporary data folder";
        return report;
    }
    engine::Application::ResetState();
    // Must follow the switch of preference file above, or the flag would go to the caller's
    // preferences.
    PlayerPrefsHelper::SetIsFirstStart(false);  // the menu opens, as for a returning player
    engine::Engine engine(std::move(config));
    auto input = std::make_unique<engine::InputSubsystem>();
    input->AddSource(std::make_unique<engine::ScriptedInputSource>(std::move(*script)));
    engine.AddSubsystem(std::move(input));
    engine.AddSubsystem(std::make_unique<engine::PhysicsSystem>());
    engine.AddSubsystem(std::make_unique<engine::AudioSubsystem>(nullptr));
    engine.AddSubsystem(std::make_unique<engine::CameraSubsystem>());
    engine.AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
    engine.AddSubsystem(std::make_unique<engine::TweenManager>());
    engine.AddSubsystem(std::make_unique<engine::AnimationSystem>());

    const int limit = options.frameLimit;
    // A reference into the report, so the early returns below carry the frame count too.
    int& frames = report.frames;
    if (!engine::SceneManager::LoadScene(0) || !RunUntil(engine, frames, limit, StartUpDone)) {
        report.error = "the game did not start";
        return report;
    }
    const LevelDataManager* levels = LevelDataManager::Instance();
    if (levels == nullptr || !levels->HasLevel(options.levelIndex)) {
        report.error = "no level " + std::to_string(options.levelIndex);
        return report;
    }
    report.threeStarTime = levels->GetTargetTimeFor3Stars(options.levelIndex);
    report.twoStarTime = levels->GetTargetTimeFor2Stars(options.levelIndex);
    SceneController::Instance()->LoadLevel(options.levelIndex);
    LevelController& level = *LevelController::Instance();
    level.SetLevelIndex(options.levelIndex);
    report.loadFrame = frames;
    // The result is not needed: if the budget runs out here, the riding loop below does not start
    // and the report says not finished, with 0 frames.
    RunUntil(engine, frames, limit, [] {
        const LevelController* l = LevelController::Instance();
        return l != nullptr && l->GameState() == GameState::Running;
    });
    report.startFrame = frames;
    for (; frames < limit && !RunOver() && !engine::Application::IsQuitRequested(); ++frames) {
        const BikeController* bike = level.PlayerBike();
        // The trace runs before the frame is stepped, so its first call shows the bike as the run
        // starts. With startFrame 400 and traceEvery 60 it is called at frames 400, 460, 520.
        if (options.traceEvery > 0 && options.trace && bike != nullptr &&
            (frames - report.startFrame) % options.traceEvery == 0) {
            // Metres per second to km/h: 10 m/s is passed on as 36.
            options.trace(frames, level.GameTime(), bike->Position(), bike->GetPlayerCurrentSpeed() * 3.6f);
        }
        engine.Frame(kFrameTime);
    }
    // Checked before the results are read, so a quit is reported as an error even if the level had
    // just been finished.
    if (engine::Application::IsQuitRequested()) {
        report.error = "the game stopped with status " + std::to_string(engine::Application::ExitStatus());
        return report;
    }
    report.time = level.GameTime();
    report.deaths = level.Deaths();
    // Both are required, as GameOver alone does not say how the run ended. When the budget runs
    // out, finished and died both stay false, which ToText words as still riding.
    report.finished = level.GameState() == GameState::GameOver && level.GameResult() == GameResult::Victory;
    report.died = level.GameResult() == GameResult::Defeat;
    // Stars are only asked for after a victory; otherwise the report keeps 0.
    if (report.finished) report.stars = level.GetStarsGot();
    return report;
}
