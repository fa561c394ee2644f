// Scene and template files nested far deeper than any authored hierarchy: refused with a clear line
// instead of running the stack out.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace {

// {"name": "n0", "children": [{"name": "n1", "children": [ ... ]}]}, depth objects deep.
std::string Tower(int depth) {
    // Two flat loops build the text without recursion, so even 50000 levels cost the test itself
    // no stack. The innermost object gets no "children" key: Tower(2) gives {"name": "n0",
    // "children": [{"name": "n1"}]}.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "{\"name\": \"n" + std::to_string(i) + "\"" + (i + 1 < depth ? ", \"children\": [" : "");
    // Closes from the innermost object outwards. That one needs only "}", while each object around
    // it must close its array first.
    for (int i = depth - 1; i >= 0; --i)
        text += i + 1 < depth ? "]}" : "}";
    return text;
}

// Objects below root, counting root as level 1.
int Height(const engine::Transform& t) {
    // A transform without children returns 1. The recursion is as deep as the hierarchy, so call
    // it only on scenes that passed the loader's limit.
    int deepest = 0;
    for (const engine::Transform* child : t.Children())
        deepest = std::max(deepest, Height(*child));
    return deepest + 1;
}

TEST(SceneDepthTest, HierarchiesDeeperThanTheLimitAreRefusedWithOneClearLine) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const std::filesystem::path content =
        std::filesystem::temp_directory_path() / ("tb-scene-depth-" + std::to_string(::getpid()));
    std::filesystem::create_directories(content / "scenes");
    std::filesystem::create_directories(content / "templates");
    // Each ofstream is a temporary that closes at the end of its statement, so the files are
    // complete before the engine reads them.
    std::ofstream(content / "scenes" / "abyss.json") << "{\"objects\": [" << Tower(50000) << "]}";
    // Every object adds two JSON levels, itself and its array, so 200 objects reach level 401 (3 +
    // 2 * 199). That passes the 512 level limit of the parser and meets the limit of 128 objects
    // instead.
    std::ofstream(content / "scenes" / "tall.json") << "{\"objects\": [" << Tower(200) << "]}";
    // A template placed deep down may not carry the hierarchy past the limit either.
    std::ofstream(content / "templates" / "tower.json") << Tower(100);
    std::string placed = "{\"template\": \"templates/tower.json\"}";
    // Wraps from the inside out, so p0 holds the template and p49 is the root. The 50 wrappers and
    // the template's 100 objects pass on their own, but together they make 150, over 128.
    for (int i = 0; i < 50; ++i)
        placed = "{\"name\": \"p" + std::to_string(i) + "\", \"children\": [" + placed + "]}";
    std::ofstream(content / "scenes" / "stacked.json") << "{\"objects\": [" << placed << "]}";

    engine::EngineConfig config;
    config.contentDir = content.string();
    for (const char* name : {"abyss", "tall", "stacked"})
        config.settings.buildScenes.push_back({name, std::string("scenes/") + name + ".json"});
    {
        // The inner scope ends the engine before its content folder is deleted below.
        engine::Engine engine(config);
        using engine::SceneManager;
        // For "tall", n0 is level 1, so n127 is level 128 and the last one kept. "stacked" loses
        // the whole template, not just its lower part, which leaves the 50 wrappers.
        const struct {
            const char* scene;
            bool loads;
            int height;
            const char* line;
        } cases[] = {
            {"abyss", false, 0,
             "Scene 'abyss' (scenes/abyss.json) could not be loaded: nested deeper than 512 levels"},
            {"tall", true, 128, "scenes/tall.json: object 'n127': children deeper than 128 levels skipped"},
            {"stacked", true, 50,
             "scenes/stacked.json: template 'templates/tower.json' would nest objects deeper "
             "than 128 levels (object skipped)"},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.scene);
            engine::LogCapture log;
            SceneManager::LoadScene(c.scene, engine::LoadSceneMode::Additive);
            const engine::Scene* scene = SceneManager::GetSceneByName(c.scene);
            ASSERT_EQ(scene != nullptr, c.loads);
            // Comparing the full list also fails on a second message, for instance one per skipped
            // level.
            EXPECT_EQ(log.Lines(), std::vector<std::string>{c.line});
            if (scene == nullptr) continue;
            ASSERT_EQ(scene->GetRootGameObjects().size(), 1u);
            EXPECT_EQ(Height(scene->GetRootGameObjects()[0]->transform()), c.height);
        }
    }
    std::filesystem::remove_all(content);
}

}  // namespace
