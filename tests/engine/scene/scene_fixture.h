/*
 * Gives each test a fresh engine with fixed layers, tags and build list, and finds objects by path
 * even when they are inactive. The constructor starts the engine and then empties the probe
 * journal, which is shared between tests. Get and ProbeOf return references, so the path has to
 * name an existing object.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/scene/engine.h"
#include "engine/scene/object.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "tests/engine/scene/probe.h"

// An engine over the test content folder with a small build list.
class SceneFixture : public ::testing::Test {
protected:
    SceneFixture() : engine(Config()) { Probe::Journal().clear(); }

    static engine::EngineConfig Config() {
        engine::EngineConfig c;
        c.contentDir = TestContentDir();
        engine::ProjectSettings& s = c.settings;
        s.layers[5] = "UI";
        s.layers[10] = "Props";
        s.tags = {"Untagged", "goal", "checkpoint"};
        // The position here is the build index, and tests rely on "sample" being 1. "missing" is
        // listed so that its load gets as far as looking for the file.
        for (const char* name :
             {"menu", "sample", "bad-parts", "not-json", "no-objects", "missing", "names"}) {
            s.buildScenes.push_back({name, std::string("scenes/") + name + ".json"});
        }
        return c;
    }

    static engine::SceneObject& Get(std::string_view path) {
        engine::SceneObject* o = engine::Find(path);
        if (o == nullptr) {
            // Inactive objects are not found by Find; walk the roots instead.
            for (int i = 0; i < engine::SceneManager::sceneCount() && o == nullptr; ++i) {
                for (engine::SceneObject* root : engine::SceneManager::GetSceneAt(i)->GetRootGameObjects()) {
                    // "Goal/Bonus/Glow" splits into the root "Goal" and "Bonus/Glow", searched
                    // below it. Without a slash, substr(0, npos) is the whole path.
                    const std::size_t slash = path.find('/');
                    if (root->name() != path.substr(0, slash)) continue;
                    if (slash == std::string_view::npos) {
                        o = root;
                    } else if (engine::Transform* t = root->transform().Find(path.substr(slash + 1))) {
                        o = &t->gameObject();
                    }
                    if (o != nullptr) break;
                }
            }
        }
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    static Probe& ProbeOf(std::string_view path) { return *Get(path).GetComponent<Probe>(); }

    engine::Engine engine;
};
