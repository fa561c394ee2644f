/*
 * Tests loaded content against what the game needs and words the first failure as text; an empty
 * string means the rule holds. The boot rule asks the live singletons, the level rule counts
 * components under the scene's roots, and the bike rule inspects one object. The rules only
 * report: stopping the game is left to Refuse, which takes the text.
 */
#include "level/content_rules.h"

#include <vector>

#include "bike/bike_controller.h"
#include "bike/wheel.h"
#include "core/catalogues/level_meta_data.h"
#include "core/progress/core_data_host.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "level/goal.h"
#include "level/level_path.h"
#include "level/scene_controller.h"
#include "level/start_spot.h"

namespace content_rules {

namespace {

// Components of type T anywhere in the scene, inactive objects included.
template <class T>
std::size_t CountIn(const engine::Scene& scene) {
    std::size_t n = 0;
    for (const engine::SceneObject* root : scene.GetRootGameObjects())
        n += root->GetComponentsInChildren<T>(true).size();
    return n;
}

std::string Named(const engine::Scene& scene, const std::string& problem) {
    return "scene " + scene.name() + " " + problem;
}

}  // namespace

std::string BootSceneProblem(const engine::Scene& scene) {
    // The scene only lends its name to the message; the test itself is on the two singletons.
    if (SceneController::Instance() == nullptr)
        return Named(scene, "has no SceneController to start the game");
    if (CoreDataHost::Instance() == nullptr)
        return Named(scene, "has no CoreDataHost for the save and catalogues");
    return {};
}

std::string LevelSceneProblem(const engine::Scene& scene) {
    if (CountIn<LevelMetaData>(scene) == 0) return Named(scene, "has no LevelMetaData");
    const std::size_t starts = CountIn<StartSpot>(scene);
    // None and several both fail: two spots give "has 2 start spots, not one".
    if (starts != 1) return Named(scene, "has " + std::to_string(starts) + " start spots, not one");
    if (CountIn<Goal>(scene) == 0) return Named(scene, "has no goal");
    if (CountIn<LevelPath>(scene) == 0) return Named(scene, "has no level path");
    return {};
}

std::string BikeProblem(const engine::SceneObject& root) {
    const std::string name = "bike " + root.name();
    const BikeController* bike = root.GetComponent<BikeController>();
    if (bike == nullptr) return name + " has no BikeController on its root";
    if (root.GetComponent<engine::Rigidbody>() == nullptr) return name + " has no rigid body";
    int wheels = 0;
    // Empty references are not counted, so a list of two with one unset fails on the count, and a
    // list of three with two set fails on the size.
    for (const engine::Ref<Wheel>& w : bike->Wheels)
        wheels += w ? 1 : 0;
    if (bike->Wheels.size() != 2 || wheels != 2) return name + " needs its two wheels (front, rear)";
    return {};
}

void Refuse(const std::string& problem) {
    // Logged before the quit is requested, so the reason is on record.
    engine::Log::Error("Content error: " + problem);
    engine::Application::QuitWithStatus(kContentErrorStatus);
}

}  // namespace content_rules
