/*
 * Starts an engine on a content folder, then loads its scenes and bike templates one after another
 * and gathers the failures as text, so one run reports many problems instead of stopping at the
 * first. Three passes add to the same list: build scenes by index, catalogue levels by name and
 * bikes by number. The project settings have to be read before anything else, because the engine
 * is constructed from them and the passes need it alive.
 */
#include "level/scene_check.h"

#include <memory>
#include <set>

#include "core/catalogues/bike.h"
#include "core/catalogues/game_data.h"
#include "core/catalogues/level_data.h"
#include "engine/base/log.h"
#include "engine/physics/physics_system.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/project_settings.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "level/content_rules.h"

std::vector<std::string> CheckScenes(const std::string& contentDir) {
    std::vector<std::string> problems;
    // The content rules answer with an empty text when they find nothing wrong, so only real
    // problems reach the list.
    const auto check = [&problems](const std::string& problem) {
        if (!problem.empty()) problems.push_back(problem);
    };
    engine::EngineConfig config;
    config.contentDir = contentDir;
    std::optional<engine::ProjectSettings> settings =
        engine::ProjectSettings::LoadFile(contentDir + "/project.json");
    if (!settings) return {"project.json: missing or unreadable"};
    config.settings = std::move(*settings);
    const int buildScenes = static_cast<int>(config.settings.buildScenes.size());
    auto engine = std::make_unique<engine::Engine>(config);
    engine::PhysicsSystem::Get(*engine);
    engine::LogCapture quiet;

    if (buildScenes == 0) problems.push_back("project.json: no scenes to boot from");
    for (int i = 0; i < buildScenes; ++i) {
        const engine::Scene* scene =
            engine::SceneManager::LoadScene(i) ? engine::SceneManager::GetSceneByBuildIndex(i) : nullptr;
        if (scene == nullptr) {
            problems.push_back("build scene " + std::to_string(i) + " does not load");
        } else if (i == 0) {
            // Only build index 0 is held to the boot rule; for the other build scenes it is enough
            // to load.
            check(content_rules::BootSceneProblem(*scene));
        }
    }
    std::set<int> seen;
    for (const LevelData& level : LevelDataBaker::GetLevelDataFromJson()) {
        // An index listed twice in the catalogue is loaded and reported once.
        if (!seen.insert(level.Index).second) continue;
        const std::string name = std::to_string(level.Index);
        const engine::Scene* scene =
            engine::SceneManager::LoadScene(name) ? engine::SceneManager::GetSceneByName(name) : nullptr;
        if (scene == nullptr) {
            problems.push_back("level " + name + ": no scene");
            continue;
        }
        check(content_rules::LevelSceneProblem(*scene));
    }
    const GameData data;
    // Bike numbers 1 to 7 are cast straight to the enum, so a bike numbered 8 would go unchecked
    // until this bound is raised.
    for (int b = 1; b <= 7; ++b) {
        const auto bike = static_cast<Bike>(b);
        const std::string prefab = data.GetBikePrefab(bike);
        const engine::Template* t = prefab.empty() ? nullptr : engine::LoadTemplate(prefab);
        if (t == nullptr) {
            problems.push_back("bike " + std::string(BikeName(bike)) + ": no template " + prefab);
            continue;
        }
        // The rule looks at a live object, so each template gets an instance that is removed again
        // before the next bike is made.
        engine::SceneObject& root = engine::Instantiate(*t);
        check(content_rules::BikeProblem(root));
        engine::DestroyImmediate(root);
    }
    return problems;
}
