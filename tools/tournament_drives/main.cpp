// Writes the tournament's bundled drives and profiles (content/online/tournament_seed.json): for each
// tournament level the game ships, seven drives of different skill recorded by the game's own drive
// recorder while bot riders play the level headless, and 1,000 player profiles. Run it again when the bike
// or a level changes (content/README.md).
//
// The bots ride from the level's good run (content/input/level-N.txt): its jumps are replayed at the same
// places along the path, moved by the speed the bot carries there, while a bot of lower skill lets go of the
// gas for part of every half second away from the jumps and brakes once along the way. The best bot is a
// little slower than the good run, so a player who rides the level well can win the tournament.
//
// Usage: tournament_drives [OUTPUT]
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bike/bike_controller.h"
#include "core/catalogues/game_data.h"
#include "core/helpers/string_compression.h"
#include "core/progress/item_data_manager.h"
#include "core/progress/level_data_manager.h"
#include "core/store/player_prefs_helper.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/audio/audio_subsystem.h"
#include "engine/camera/camera_subsystem.h"
#include "engine/input/input_source.h"
#include "engine/input/input_state.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"
#include "level/game_ui.h"
#include "level/level_controller.h"
#include "level/level_path.h"
#include "level/scene_controller.h"
#include "menus/mainmenu/main_menu_ui.h"
#include "online/firebase_db.h"
#include "online/tournament/tournament_manager.h"
#include "online/track_data_manager.h"

namespace {

constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kDrivesPerLevel = 7;
constexpr int kProfiles = TournamentManager::NumberOfProfiles;
constexpr float kJumpLead = 0.8f;    // s: a jump is pressed this long before the bike reaches the crate
constexpr int kJumpHold = 5;         // frames the jump key is held
constexpr int kLevelAskedFrame = 9;  // the frame level_time asks for a level in a fresh data folder
constexpr float kMargin =
    0.3f;  // s: the fastest bundled drive is at least this much slower than the good run

// The keys a bot holds this frame.
struct Keys {
    bool gas = false;
    bool brake = false;
    bool jump = false;
};

// Input from a function of the level's frame (0 at the first frame the bike can ride).
class BotInput : public engine::InputSource {
public:
    std::function<Keys()> decide;
    void Pump(engine::InputState& state) override {
        const Keys keys = decide ? decide() : Keys{};
        state.SetKey(engine::KeyCode::W, keys.gas);
        state.SetKey(engine::KeyCode::S, keys.brake);
        state.SetKey(engine::KeyCode::Space, keys.jump);
    }
};

struct ScriptEvent {
    int frame = 0;
    engine::KeyCode key = engine::KeyCode::None;
    bool down = false;
};

// The gas and jump presses of a good-run script, at its frames.
std::vector<ScriptEvent> ReadGoodRun(const std::filesystem::path& file) {
    std::vector<ScriptEvent> events;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        int frame = 0;
        std::string kind, direction, key;
        if (!(words >> frame >> kind >> direction >> key) || kind != "key") continue;
        ScriptEvent e;
        e.frame = frame;
        e.down = direction == "down";
        e.key = key == "W"       ? engine::KeyCode::W
                : key == "Space" ? engine::KeyCode::Space
                                 : engine::KeyCode::None;
        if (e.key != engine::KeyCode::None) events.push_back(e);
    }
    return events;
}

// Where the good run pressed a jump: progress along the path and the progress speed there (per second).
struct JumpPlace {
    float progress = 0;
    float speed = 0;
};

// How a bot rides.
struct Skill {
    float coast = 0;      // share of every half second with the gas let go, away from the jumps
    int brakeFrames = 0;  // one brake at a third of the way
};

struct RunResult {
    bool finished = false;
    float time = 0;
    std::optional<TrackData> drive;
    std::vector<JumpPlace> jumps;  // the jumps pressed, for the good run
};

class Harness {
public:
    explicit Harness(engine::Engine& engine, BotInput& input) : engine_(engine), input_(input) {}

    bool Boot() {
        if (!engine::SceneManager::LoadScene(0)) return false;
        return RunUntil(3600, [] {
            return MainMenuUI::Instance() != nullptr && SceneController::Instance() != nullptr &&
                   SceneController::Instance()->IsStartUpDone();
        });
    }

    // One run of the level; `decide` is asked each frame from the first frame the bike stands ready, with the
    // frames counted from the start of the run.
    RunResult Run(int levelIndex, const std::function<Keys(int frame, float progress, float speed)>& decide,
                  bool trackJumps) {
        RunResult result;
        // Frames are counted as the good-run scripts count them: from the game's start, with the level asked
        // for at the frame the menu is up (kLevelAskedFrame), as level_time plays them.
        int frame = kLevelAskedFrame;
        // Progress moves once a physics step, not once a frame: the speed is taken over a third of a second.
        constexpr std::size_t kSpeedWindow = 20;
        std::vector<float> recent;
        bool jumpWasDown = false;
        input_.decide = [&] {
            const float progress = Progress();
            recent.push_back(progress);
            if (recent.size() > kSpeedWindow + 1) recent.erase(recent.begin());
            const std::size_t steps = recent.size() - 1;
            const float speed =
                steps == 0 ? 0.0f
                           : (recent.back() - recent.front()) / (kFrameTime * static_cast<float>(steps));
            const Keys keys = decide(frame++, progress, speed);
            if (trackJumps && keys.jump && !jumpWasDown) result.jumps.push_back({progress, speed});
            jumpWasDown = keys.jump;
            return keys;
        };
        SceneController::Instance()->LoadLevel(levelIndex);
        LevelController& level = *LevelController::Instance();
        level.SetLevelIndex(levelIndex);
        if (!RunUntil(1200, [] {
                const LevelController* l = LevelController::Instance();
                return SceneController::Instance()->IsReady() && l != nullptr && l->PlayerBike() != nullptr &&
                       l->GameState() != GameState::Null;
            })) {
            input_.decide = {};
            return result;
        }
        RunUntil(60 * 90, [] {
            const LevelController* l = LevelController::Instance();
            return l->GameState() == GameState::GameOver || l->GameResult() == GameResult::Defeat;
        });
        input_.decide = {};
        result.finished =
            level.GameState() == GameState::GameOver && level.GameResult() == GameResult::Victory;
        result.time = level.GameTime();
        // The recorder ends its drive in the physics step after the goal.
        Frames(30);
        const std::optional<TrackData>& drive = TrackDataManager::Instance()->LastDrive();
        if (result.finished && drive && std::fabs(drive->Time - result.time) < 0.001f) result.drive = drive;
        // Back to the menu, as the won panel's button does; the next run loads the level afresh.
        GameUI::Instance()->OnMenuClicked(false);
        Frames(30);
        return result;
    }

private:
    static float Progress() {
        const LevelController* level = LevelController::Instance();
        LevelPath* path = LevelPath::Instance();
        if (level == nullptr || path == nullptr || level->PlayerBike() == nullptr) return 0;
        return path->GetPercentageOnPath(level->PlayerBike()->Position(), false);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            engine_.Frame(kFrameTime);
    }
    bool RunUntil(int limit, const std::function<bool()>& done) {
        for (int i = 0; i < limit && !done(); ++i)
            engine_.Frame(kFrameTime);
        return done();
    }

    engine::Engine& engine_;
    BotInput& input_;
};

// The good run played as written.
std::function<Keys(int, float, float)> Replay(const std::vector<ScriptEvent>& events) {
    return [events, gas = false, jump = false, next = std::size_t(0)](int frame, float, float) mutable {
        while (next < events.size() && events[next].frame <= frame) {
            const ScriptEvent& e = events[next++];
            (e.key == engine::KeyCode::W ? gas : jump) = e.down;
        }
        return Keys{gas, false, jump};
    };
}

// A bot of the given skill over the good run's jump places.
std::function<Keys(int, float, float)> Bot(const std::vector<JumpPlace>& jumps, Skill skill) {
    struct State {
        std::size_t nextJump = 0;
        int jumpHeld = 0;
        int braked = 0;
    };
    auto state = std::make_shared<State>();
    return [jumps, skill, state](int frame, float progress, float speed) {
        Keys keys;
        if (state->jumpHeld > 0) {
            --state->jumpHeld;
            keys.jump = true;
        } else if (state->nextJump < jumps.size()) {
            const JumpPlace& j = jumps[state->nextJump];
            if (progress >= j.progress + (j.speed - speed) * kJumpLead) {
                ++state->nextJump;
                state->jumpHeld = kJumpHold - 1;
                keys.jump = true;
            }
        }
        // Full gas from well before a jump until after the landing.
        const bool nearJump =
            state->jumpHeld > 0 ||
            (state->nextJump < jumps.size() && jumps[state->nextJump].progress - progress < 0.12f) ||
            (state->nextJump > 0 && progress - jumps[state->nextJump - 1].progress < 0.05f);
        const int onFrames = static_cast<int>(std::lround(30.0f * (1.0f - skill.coast)));
        keys.gas = frame % 30 < std::max(onFrames, 1) || nearJump || frame < 180;
        if (skill.brakeFrames > 0 && !nearJump && progress > 0.33f && state->braked < skill.brakeFrames) {
            ++state->braked;
            keys.gas = false;
            keys.brake = true;
        }
        return keys;
    };
}

// Syllables for names that read as names, ten characters at most.
std::string MakeName(std::mt19937& random) {
    static const char* kStarts[] = {"Ka", "Jo", "Mi", "Sa", "Ro", "Le", "Ta", "Ni", "Va", "Pe", "Da", "Ei",
                                    "Lu", "Ma", "Ar", "Ve", "To", "Ri", "Ha", "Bo", "Si", "El", "Ju", "Ko"};
    static const char* kMiddles[] = {"ri", "na", "le", "ko", "sa", "mi", "ro", "va",
                                     "ti", "lo", "ne", "ka", "ra", "di", "se", "mo"};
    static const char* kEnds[] = {"", "n", "s", "x", "r", "k", "o", "a", "us", "el", "ik", "on"};
    std::uniform_int_distribution<int> start(0, std::size(kStarts) - 1), middle(0, std::size(kMiddles) - 1),
        end(0, std::size(kEnds) - 1), digits(0, 9), style(0, 9);
    std::string name = kStarts[start(random)];
    name += kMiddles[middle(random)];
    if (style(random) < 4) name += kMiddles[middle(random)];
    name += kEnds[end(random)];
    const int s = style(random);
    if (s < 3) {
        name += std::to_string(digits(random)) + std::to_string(digits(random));
    } else if (s == 3) {
        name += "_" + std::string(1, static_cast<char>('A' + digits(random)));
    }
    if (name.size() > 10) name.resize(10);
    return name;
}

std::vector<PlayerProfile> MakeProfiles() {
    std::mt19937 random(20240201);
    const GameData* data = GameData::Instance();
    std::vector<std::string> flags;
    if (data != nullptr) {
        for (const std::string& sprite : data->FlagSprites) {
            std::string code = SpriteName(sprite);
            if (code.size() != 2 || code == "un") continue;
            for (char& c : code)
                c = static_cast<char>(c - 'a' + 'A');
            flags.push_back(code);
        }
    }
    if (flags.empty()) flags.push_back("US");
    const ItemDataManager& items = *ItemDataManager::Instance();
    std::set<std::string> names;
    std::vector<PlayerProfile> profiles;
    while (profiles.size() < static_cast<std::size_t>(kProfiles)) {
        std::string name = MakeName(random);
        if (!names.insert(name).second) continue;
        PlayerProfile p;
        p.Name = name;
        p.Flag = flags[std::uniform_int_distribution<std::size_t>(0, flags.size() - 1)(random)];
        p.IsMale = random() % 2 == 0;
        std::vector<int> worn;
        for (int slot = 0; slot < kItemSlotCount; ++slot) {
            const auto* list = items.GetAllCharacterItemsInSlot(static_cast<ItemEquipmentSlot>(slot));
            const int count = list != nullptr ? static_cast<int>(list->size()) : 1;
            // Most riders keep a few default pieces.
            const bool plain = random() % 3 == 0;
            worn.push_back(plain || count <= 1 ? 0 : (*list)[random() % count].ItemId);
        }
        p.Items = worn;
        profiles.push_back(std::move(p));
    }
    return profiles;
}

// The skills tried in turn, best first; a level keeps the first seven that finish at distinct times
// within what the tournament accepts.
std::vector<Skill> SkillLadder() {
    return {{0.1f, 0},   {0.2f, 0},   {0.15f, 20},  {0.3f, 0},    {0.25f, 30},  {0.4f, 0},   {0.35f, 40},
            {0.5f, 0},   {0.45f, 50}, {0.55f, 60},  {0.6f, 0},    {0.05f, 45},  {0.2f, 70},  {0.3f, 90},
            {0.65f, 30}, {0.7f, 0},   {0.1f, 120},  {0.2f, 150},  {0.05f, 180}, {0.4f, 120}, {0.1f, 240},
            {0.0f, 60},  {0.0f, 100}, {0.05f, 140}, {0.15f, 200}, {0.0f, 260},  {0.1f, 320}};
}

}  // namespace

// A fresh game at its menu for each level, in a data folder of its own: a level's runs do not depend on
// which levels were ridden before it (Bullet's state and the save carry over within one game).
class FreshGame {
public:
    FreshGame() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tournament-drives-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        engine::Application::ResetState();
        engine::Application::SetPersistentDataPath(folder_);
        engine::Preferences::UseFile(folder_ / "prefs.json");
        engine::Preferences::DeleteAll();
        PlayerPrefsHelper::SetIsFirstStart(false);
        // The drives record no ad or consent pop-ups.
        std::ofstream(folder_ / "simulated_ads.json") << R"({"consentRequired": false, "fillRate": 0})";
        engine::EngineConfig config;
        config.contentDir = TB_CONTENT_DIR;
        std::optional<engine::ProjectSettings> settings =
            engine::ProjectSettings::LoadFile(config.contentDir + "/project.json");
        if (!settings) return;
        config.settings = std::move(*settings);
        engine_ = std::make_unique<engine::Engine>(std::move(config));
        auto inputSubsystem = std::make_unique<engine::InputSubsystem>();
        BotInput& input = inputSubsystem->AddSource(std::make_unique<BotInput>());
        engine_->AddSubsystem(std::move(inputSubsystem));
        engine_->AddSubsystem(std::make_unique<engine::PhysicsSystem>());
        engine_->AddSubsystem(std::make_unique<engine::AudioSubsystem>(nullptr));
        engine_->AddSubsystem(std::make_unique<engine::CameraSubsystem>());
        engine_->AddSubsystem(std::make_unique<engine::UISystem>());
        engine_->AddSubsystem(std::make_unique<engine::TweenManager>());
        engine_->AddSubsystem(std::make_unique<engine::AnimationSystem>());
        harness_ = std::make_unique<Harness>(*engine_, input);
        if (!harness_->Boot()) harness_.reset();
    }
    ~FreshGame() {
        harness_.reset();
        engine_.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    FreshGame(const FreshGame&) = delete;
    FreshGame& operator=(const FreshGame&) = delete;

    // Null when the game did not start.
    Harness* harness() { return harness_.get(); }

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Harness> harness_;
};

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::filesystem::path output =
        argc > 1 ? std::filesystem::path(argv[1])
                 : std::filesystem::path(TB_CONTENT_DIR) / "online" / "tournament_seed.json";
    int status = 0;
    nlohmann::json seed = {{"levels", nlohmann::json::object()}, {"profiles", nlohmann::json::object()}};
    std::vector<int> shipped;
    std::vector<PlayerProfile> profiles;
    {
        FreshGame game;
        if (game.harness() == nullptr) {
            std::fprintf(stderr, "tournament_drives: the game did not start\n");
            return 2;
        }
        profiles = MakeProfiles();
        for (int slot = 0; slot < kProfiles; ++slot) {
            seed["profiles"]["p_" + std::to_string(slot)] =
                StringCompression::Compress(profiles[static_cast<std::size_t>(slot)].GetCompressed());
        }
        const LevelDataManager& levels = *LevelDataManager::Instance();
        std::set<int> done;
        for (int levelIndex : TournamentManager::DefaultTournamentLevels()) {
            if (!done.insert(levelIndex).second) continue;
            if (levels.HasLevel(levelIndex)) {
                shipped.push_back(levelIndex);
            } else {
                std::printf("level %d: not in this game, no drives\n", levelIndex);
            }
        }
    }
    int profileSlot = 0;
    for (int levelIndex : shipped) {
        FreshGame game;
        if (game.harness() == nullptr) {
            std::fprintf(stderr, "tournament_drives: the game did not start\n");
            return 2;
        }
        Harness& harness = *game.harness();
        const LevelDataManager& levels = *LevelDataManager::Instance();
        const std::vector<ScriptEvent> script = ReadGoodRun(std::filesystem::path(TB_CONTENT_DIR) / "input" /
                                                            ("level-" + std::to_string(levelIndex) + ".txt"));
        const RunResult good = harness.Run(levelIndex, Replay(script), true);
        if (!good.finished) {
            std::fprintf(stderr, "level %d: its good run does not finish\n", levelIndex);
            status = 1;
            continue;
        }
        std::printf("level %d: the good run in %.2f s, %zu jumps\n", levelIndex, good.time,
                    good.jumps.size());
        const float t3 = levels.GetTargetTimeFor3Stars(levelIndex);
        const float slowest = std::min(t3 + 40.0f, 1.5f * t3);
        // Every bundled drive can be beaten by riding the level as its good run does.
        const float fastest = std::max(t3 - 10.0f, good.time + kMargin);
        std::vector<TrackData> drives;
        std::vector<float> times;
        for (const Skill& skill : SkillLadder()) {
            if (drives.size() == static_cast<std::size_t>(kDrivesPerLevel)) break;
            const RunResult run = harness.Run(levelIndex, Bot(good.jumps, skill), false);
            const bool distinct = std::none_of(times.begin(), times.end(),
                                               [&](float t) { return std::fabs(t - run.time) < 0.25f; });
            std::printf("level %d: coast %.2f brake %d: %s %.2f s%s\n", levelIndex, skill.coast,
                        skill.brakeFrames, run.finished ? "finished" : "not finished", run.time,
                        run.finished && run.drive && distinct && run.time > fastest && run.time < slowest
                            ? ", kept"
                            : "");
            if (!run.finished || !run.drive || !distinct || run.time <= fastest || run.time >= slowest)
                continue;
            TrackData drive = *run.drive;
            drive.Profile = profiles[static_cast<std::size_t>(profileSlot++ % kProfiles)];
            drives.push_back(std::move(drive));
            times.push_back(run.time);
        }
        if (drives.size() < static_cast<std::size_t>(kDrivesPerLevel)) {
            std::fprintf(stderr, "level %d: only %zu drives\n", levelIndex, drives.size());
            status = 1;
        }
        nlohmann::json node = {{"ChildCount", static_cast<int>(drives.size())}};
        for (std::size_t i = 0; i < drives.size(); ++i) {
            const std::optional<TrackDataCompressed> record = drives[i].GetCompressed();
            if (!record) continue;
            node["R_" + std::to_string(i / TournamentManager::NumberOfSlotsPerRound)]
                ["D_" + std::to_string(i % TournamentManager::NumberOfSlotsPerRound)] =
                    FirebaseDb::DriveRecordJson(*record);
        }
        seed["levels"][std::to_string(levelIndex)] = std::move(node);
    }
    std::filesystem::create_directories(output.parent_path());
    std::ofstream(output) << seed.dump(1) << "\n";
    std::printf("wrote %s\n", output.string().c_str());
    return status;
}
