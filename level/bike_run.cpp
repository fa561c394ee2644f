/*
 * Rides one bike through a scene under an input script and condenses the run into a report, with a
 * hash by which two runs can be compared. RunBike parses the script, starts an engine, loads the
 * scene, spawns the bike and steps it by a constant frame time. Event handlers fill the trick
 * counts and the death data during the loop, and the final figures are read from the bike and its
 * TrickController afterwards. A setup failure returns early with loaded unset and an error text,
 * which ToText prints in place of the figures.
 */
#include "level/bike_run.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>

#include "bike/bike_controller.h"
#include "bike/trick_controller.h"
#include "bike/wheel.h"
#include "engine/input/input_subsystem.h"
#include "engine/input/scripted_input_source.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "level/game_ui.h"
#include "level/level_controller.h"

using engine::Vector3;

namespace {

// A 64-bit FNV-1a hash: each byte is xored in, then the state is multiplied, with overflow
// wrapping. The result depends on the order of the Add calls as well as on their values.
class Fnv {
public:
    void Add(std::uint32_t v) {
        // Bytes are taken by shifting, lowest first, so 0x01020304 feeds 04, 03, 02, 01 whatever
        // the machine's byte order.
        for (int i = 0; i < 4; ++i) {
            hash_ ^= (v >> (8 * i)) & 0xffu;
            hash_ *= 1099511628211ull;
        }
    }
    // Hashes the exact bit pattern, so a difference in the last bit changes the result, and 0.0
    // and -0.0 hash differently.
    void Add(float f) { Add(std::bit_cast<std::uint32_t>(f)); }
    void Add(Vector3 v) {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
    std::uint64_t Value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// "scenes/testground.json" -> folder "scenes", name "testground".
bool SplitScenePath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? "" : path.substr(0, slash);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string ext = ".json";
    // Strictly greater, so a file called just ".json" keeps its name instead of ending up empty.
    if (name.size() > ext.size() && name.compare(name.size() - ext.size(), ext.size(), ext) == 0) {
        name.resize(name.size() - ext.size());
    }
    // A path that is empty or ends in a slash leaves no name, and RunBike reports that as no scene
    // given.
    return !name.empty();
}

}  // namespace

void UseLevelTestMode(LevelController& level) {
    level.DEBUG_TESTAUSTILA = true;
}

std::string BikeRunReport::ToText() const {
    if (!loaded) return "error: " + error + "\n";
    char buf[1024];
    // The temporary string holding the time of death lives until this whole statement ends, so its
    // c_str() is still valid while snprintf reads it.
    std::snprintf(buf, sizeof buf,
                  "frames %d\n"
                  "top speed %.2f km/h (limit %.1f)\n"
                  "final speed %.2f km/h\n"
                  "back flips %d\nfront flips %d\n"
                  "wheelies %d, longest %.2f s %.2f m, total %.2f m\n"
                  "stoppies %d, longest %.2f s %.2f m\n"
                  "died %s%s\n"
                  "goal %s\n"
                  "final position %.3f %.3f %.3f, pitch %.1f\n"
                  "state hash %016llx\n",
                  frames, topSpeedKMH, maxSpeedKMH, finalSpeedKMH, backFlips, frontFlips, wheelies,
                  longestWheelieTime, longestWheelieDistance, totalWheelieDistance, stoppies,
                  longestStoppieTime, longestStoppieDistance, died ? "yes" : "no",
                  died ? (" at " + std::to_string(deathTime) + " s").c_str() : "", goalReached ? "yes" : "no",
                  finalPosition.x, finalPosition.y, finalPosition.z, finalPitch,
                  static_cast<unsigned long long>(stateHash));
    return buf;
}

BikeRunReport RunBike(const BikeRunOptions& options) {
    BikeRunReport report;
    const std::string contentDir =
        options.contentDir.empty() ? std::string(TB_CONTENT_DIR) : options.contentDir;
    std::string error;
    // Parsed ahead of everything else, so a script error returns before an engine exists.
    std::optional<engine::InputScript> script = engine::ParseInputScript(options.inputScript, &error);
    if (!script) {
        report.error = "input script: " + error;
        return report;
    }
    std::string folder, name;
    if (!SplitScenePath(options.scene, folder, name)) {
        report.error = "no scene given";
        return report;
    }

    engine::EngineConfig config;
    config.contentDir = contentDir;
    // If the file does not load, the default settings stay. The scene folder has to be set after
    // this assignment, which would otherwise overwrite it.
    if (auto settings = engine::ProjectSettings::LoadFile(contentDir + "/project.json"))
        config.settings = *settings;
    // The scene is loaded by name from its own folder.
    config.settings.levelSceneFolder = folder;
    engine::Engine engine(config);
    if (options.prepareEngine) options.prepareEngine(engine);
    // prepareEngine has already run and may have added an input subsystem. That one is reused, and
    // the scripted source is added to it.
    engine::InputSubsystem* input = engine.GetSubsystem<engine::InputSubsystem>();
    if (input == nullptr) input = &engine.AddSubsystem(std::make_unique<engine::InputSubsystem>());
    input->AddSource(std::make_unique<engine::ScriptedInputSource>(std::move(*script)));
    engine::PhysicsSystem::Get(engine);

    if (!engine::SceneManager::LoadScene(name)) {
        report.error = "scene " + options.scene + " could not be loaded";
        return report;
    }
    // The level runtime the bike reads its controls and run from, unless the scene brings its own.
    LevelController* level = LevelController::Instance();
    if (level == nullptr) {
        engine::SceneObject& controllers = engine::CreateObject("Controllers");
        level = &controllers.AddComponent<LevelController>();
        if (GameUI::Instance() == nullptr) controllers.AddComponent<GameUI>();
    }
    UseLevelTestMode(*level);
    Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity();
    // A missing spawn object is not an error. The explicit position and rotation override the pose
    // independently, so a caller can move the bike and still keep the spawn point's rotation.
    if (engine::SceneObject* spawn = engine::Find(options.spawnPoint)) {
        position = spawn->transform().Position();
        rotation = spawn->transform().Rotation();
    }
    if (options.spawnPosition) position = *options.spawnPosition;
    if (options.spawnRotation) rotation = *options.spawnRotation;
    const engine::Template* bikeTemplate = engine::LoadTemplate(options.bikeTemplate);
    if (bikeTemplate == nullptr) {
        report.error = "bike template " + options.bikeTemplate + " could not be loaded";
        return report;
    }
    engine::SceneObject& bikeObject = engine::Instantiate(*bikeTemplate, position, rotation);
    engine::Ref<BikeController> bike(bikeObject.GetComponent<BikeController>());
    engine::Ref<TrickController> tricks(bikeObject.GetComponent<TrickController>());
    if (!bike || !tricks) {
        report.error = "the bike template has no BikeController and TrickController";
        return report;
    }
    // From here on ToText prints the figures, even if the bike is lost during the run.
    report.loaded = true;
    if (options.traceEvery > 0 && bike->Rigidbody()) {
        const Vector3 i = bike->Rigidbody()->InertiaTensor();
        const Vector3 c = bike->Rigidbody()->CenterOfMass();
        std::fprintf(stderr, "inertia %.2f %.2f %.2f com %.2f %.2f %.2f\n", i.x, i.y, i.z, c.x, c.y, c.z);
    }
    report.maxSpeedKMH = bike->Force.MaxSpeedKMH;

    TrickController& t = *tricks;
    // The scoped subscriptions end when RunBike returns. They are declared after the engine, so
    // they are released before it is destroyed. The duration is read from the controller inside
    // the handler, so the controller must still hold it when the event is raised.
    auto wheelieEnded = t.OnWheelieEnded.SubscribeScoped([&](float distance) {
        ++report.wheelies;
        report.longestWheelieTime = std::max(report.longestWheelieTime, t.WheelieTime());
        report.longestWheelieDistance = std::max(report.longestWheelieDistance, distance);
    });
    auto stoppieEnded = t.OnStoppieEnded.SubscribeScoped([&](float distance) {
        ++report.stoppies;
        report.longestStoppieTime = std::max(report.longestStoppieTime, t.StoppieTime());
        report.longestStoppieDistance = std::max(report.longestStoppieDistance, distance);
    });
    float elapsed = 0.0f;
    // elapsed grows only after engine.Frame returns, so a death is stamped with the start of its
    // frame: at 0.02 s a frame, a death in the third frame is recorded as 0.04.
    auto died = bike->OnPlayerDied.SubscribeScoped([&] {
        report.died = true;
        report.deathTime = elapsed;
        report.deathPosition = bike->Position();
    });

    for (int frame = 0; (options.frames < 0 || frame < options.frames) && !engine.QuitRequested(); ++frame) {
        // A false return stops the run before the frame is stepped, so that frame is not counted.
        if (options.beforeFrame && !options.beforeFrame(frame)) break;
        engine.Frame(options.frameTime);
        elapsed += options.frameTime;
        ++report.frames;
        // The bike can be gone after a step. The loop ends then, and the check below returns the
        // report without final figures or a hash.
        if (!bike) break;
        // Metres per second to km/h: 10 becomes 36.
        report.topSpeedKMH = std::max(report.topSpeedKMH, bike->GetPlayerCurrentSpeed() * 3.6f);
        if (options.traceEvery > 0 && frame % options.traceEvery == 0) {
            const Vector3 p = bike->Position();
            const Vector3 f = bike->Forward();
            // The trace takes wheel 0 as front and wheel 1 as rear. With fewer than two wheels
            // both stay null and print as zeros and 't'.
            const Wheel* front = bike->Wheels.size() > 1 ? bike->Wheels[0].Get() : nullptr;
            const Wheel* rear = bike->Wheels.size() > 1 ? bike->Wheels[1].Get() : nullptr;
            std::fprintf(
                stderr,
                "%4d p %.2f %.2f %.2f fwd %.2f %.2f %.2f v %.2f vy %.2f | F %d %.2f %c R %d %.2f %c%s\n",
                frame, p.x, p.y, p.z, f.x, f.y, f.z, bike->GetPlayerCurrentSpeed(), bike->Velocity().y,
                front && front->IsOnGround(), front ? front->Compression() : 0.0f,
                front && front->IsColliderOn() ? 'S' : 't', rear && rear->IsOnGround(),
                rear ? rear->Compression() : 0.0f, rear && rear->IsColliderOn() ? 'S' : 't',
                bike->IsAlive() ? "" : " dead");
        }
    }
    if (!bike || !tricks) return report;
    // A wheelie or stoppie still under way at the end counts as well.
    if (t.CurrentWheelieDistance() > 0.0f || t.WheelieTime() > 0.0f) {
        ++report.wheelies;
        report.longestWheelieTime = std::max(report.longestWheelieTime, t.WheelieTime());
        report.longestWheelieDistance = std::max(report.longestWheelieDistance, t.CurrentWheelieDistance());
    }
    if (t.CurrentStoppieDistance() > 0.0f || t.StoppieTime() > 0.0f) {
        ++report.stoppies;
        report.longestStoppieTime = std::max(report.longestStoppieTime, t.StoppieTime());
        report.longestStoppieDistance = std::max(report.longestStoppieDistance, t.CurrentStoppieDistance());
    }
    report.backFlips = t.NumberOfBackFlips();
    report.frontFlips = t.NumberOfForwardFlips();
    report.totalWheelieDistance = t.TotalWheelieDistance;
    report.finalSpeedKMH = bike->GetPlayerCurrentSpeed() * 3.6f;
    report.finalPosition = bike->Position();
    report.goalReached = bike->IsGoalReached();
    const Vector3 forward = bike->Forward();
    // The angle between the forward axis and the horizontal plane, from -90 to 90 degrees and
    // positive with the nose up. A forward of (0, 0.5, 0.866) gives 30. Using atan2 keeps a bike
    // pointing straight up at 90 with no division by zero.
    report.finalPitch =
        std::atan2(forward.y, std::sqrt(forward.x * forward.x + forward.z * forward.z)) * 57.29578f;

    // Adding, removing or reordering a value here changes the hash, so hashes stored earlier would
    // no longer match.
    Fnv hash;
    hash.Add(bike->Position());
    hash.Add(bike->Forward());
    hash.Add(bike->Up());
    hash.Add(bike->Velocity());
    // Without a rigidbody nothing is added, which gives a different hash from adding a zero
    // vector.
    if (const engine::Rigidbody* body = bike->Rigidbody()) hash.Add(body->AngularVelocity());
    // The casts select the integer overload. A plain int or bool converts equally well to uint32_t
    // and float, so the call would be ambiguous.
    hash.Add(static_cast<std::uint32_t>(report.backFlips));
    hash.Add(static_cast<std::uint32_t>(report.frontFlips));
    hash.Add(static_cast<std::uint32_t>(report.wheelies));
    hash.Add(report.totalWheelieDistance);
    hash.Add(static_cast<std::uint32_t>(report.died));
    report.stateHash = hash.Value();
    return report;
}
