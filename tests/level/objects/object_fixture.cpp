/*
 * Boots a complete engine for each test and steps it by hand, so nothing moves unless a helper
 * runs frames. Key presses travel through a queue that the input system empties when it pumps its
 * sources, which means a queued key has no effect until the next frame. Tests place their objects
 * first, then spawn the bike, start the run and press the gas. Data and preferences live in a
 * temporary folder for the whole life of the engine.
 */
#include "tests/level/objects/object_fixture.h"

#include "core/progress/core_data_host.h"
#include "engine/anim/animation_system.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/input/input_subsystem.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/screen.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/ui_system.h"

using engine::Vector3;

// Changes are applied in the order they were queued and then dropped, so each one counts once.
// Holding a key therefore takes one entry for down and a later one for up.
class ObjectFixture::KeyQueue : public engine::InputSource {
public:
    std::vector<std::pair<engine::KeyCode, bool>> next;
    void Pump(engine::InputState& state) override {
        for (const auto& [key, down] : next)
            state.SetKey(key, down);
        next.clear();
    }
};

// The data path and the preferences file are redirected before DeleteAll, so the wipe hits the
// test's own file. Both are also in place before the engine and CoreDataHost exist.
ObjectFixture::ObjectFixture() {
    engine::Application::SetPersistentDataPath(folder.Path());
    engine::Preferences::UseFile(folder.Path() + "/prefs.json");
    engine::Preferences::DeleteAll();
    engine::Screen::SetSize(1280, 720);
    engine::EngineConfig config;
    config.contentDir = TB_CONTENT_DIR;
    if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json")) {
        config.settings = *settings;
    }
    engine = std::make_unique<engine::Engine>(config);
    auto input = std::make_unique<engine::InputSubsystem>();
    // keys_ does not own the queue. The input subsystem does, and the engine owns that after the
    // move below, so the pointer is valid until the engine is reset.
    keys_ = &input->AddSource(std::make_unique<KeyQueue>());
    engine->AddSubsystem(std::move(input));
    engine::PhysicsSystem::Get(*engine);
    engine->AddSubsystem(std::make_unique<engine::AnimationSystem>());
    engine->AddSubsystem(std::make_unique<engine::TweenManager>());
    engine->AddSubsystem(std::make_unique<engine::UISystem>()).submitOverlay = false;
    engine::CreateObject("CoreData").AddComponent<CoreDataHost>();
    level_ = &engine::CreateObject("Controllers").AddComponent<LevelController>();
    level_->SetLevelIndex(1);
    if (const engine::Template* hud = engine::LoadTemplate("templates/ui/hud.json"))
        engine::Instantiate(*hud);
    // The box is 1 high and centred at -0.5, which puts its top at y = 0. It spans x from -20 to
    // 20 and z from -50 to 250.
    Box("Ground", {0, -0.5f, 100}, {40, 1, 300});
}

// The engine goes first, while its data path and preferences file are still set. Left to the
// member's own destruction, it would shut down after both had been cleared.
ObjectFixture::~ObjectFixture() {
    engine.reset();
    engine::Preferences::DeleteAll();
    engine::Application::ClearPersistentDataPath();
}

BikeController& ObjectFixture::SpawnBike(Vector3 position) {
    level_->SpawnBike(position, engine::Quaternion::identity());
    Frames(1);
    EXPECT_NE(level_->PlayerBike(), nullptr);
    return *level_->PlayerBike();
}

// The release is only queued, and the first frame of RunUntil delivers it. If the run is already
// going after the press, RunUntil runs no frame and the release waits for the caller's next one.
void ObjectFixture::StartRun() {
    keys_->next.emplace_back(engine::KeyCode::S, true);
    Frames(1);
    keys_->next.emplace_back(engine::KeyCode::S, false);
    RunUntil([this] { return level_->GameState() == GameState::Running; }, 10);
    EXPECT_EQ(level_->GameState(), GameState::Running);
}

void ObjectFixture::Gas(bool down) {
    keys_->next.emplace_back(engine::KeyCode::W, down);
}

void ObjectFixture::Frames(int n) {
    for (int i = 0; i < n; ++i)
        engine->Frame(kDt);
}

// The condition is tested before each frame and once more after the last. One that already holds
// costs no frame, and with maxFrames 0 it is still tested once.
bool ObjectFixture::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        engine->Frame(kDt);
    }
    return done();
}

// Runs its own two frames after the click, so callers can check the restored state straight away.
void ObjectFixture::RespawnAt(Vector3 position) {
    engine::SceneObject& checkpoint = Object("Checkpoint", position);
    level_->SetCheckpointReached(checkpoint);
    // The button is pressed in a frame's update, after its physics: the old bike is gone before the next
    // step.
    if (BikeController* old = level_->PlayerBike()) engine::DestroyImmediate(LevelController::BikeRoot(*old));
    level_->SetCheckpointButtonClicked();
    Frames(2);
}

engine::SceneObject& ObjectFixture::Object(const std::string& name, Vector3 position,
                                           engine::SceneObject* parent) {
    engine::SceneObject& o = engine::CreateObject(name);
    if (parent != nullptr) o.transform().SetParent(&parent->transform(), false);
    o.transform().SetPosition(position);
    return o;
}

engine::SceneObject& ObjectFixture::Box(const std::string& name, Vector3 position, Vector3 size, float mass,
                                        engine::SceneObject* parent) {
    engine::SceneObject& o = Object(name, position, parent);
    o.AddComponent<engine::BoxCollider>().SetSize(size);
    // Without mass the box gets no Rigidbody at all. Tests rely on this: a body appearing on such
    // a box shows that it was freed.
    if (mass > 0.0f) o.AddComponent<engine::Rigidbody>().SetMass(mass);
    return o;
}

engine::SceneObject& ObjectFixture::Trigger(const std::string& name, Vector3 position, Vector3 size,
                                            engine::SceneObject* parent) {
    engine::SceneObject& o = Object(name, position, parent);
    engine::BoxCollider& box = o.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(true);
    return o;
}
