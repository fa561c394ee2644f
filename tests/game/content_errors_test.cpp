// Content the game cannot run with (a level without a start spot, a bike without wheels, a boot scene without
// its start-up) is reported by the content check and stops the game with a failure status, instead of a
// level that never ends.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/helpers/resources.h"
#include "engine/app/application.h"
#include "engine/base/log.h"
#include "engine/scene/scene_manager.h"
#include "level/content_rules.h"
#include "level/level_controller.h"
#include "level/scene_check.h"
#include "tests/game/game_fixture.h"

namespace {

using nlohmann::json;

// Rewrites one JSON file of a content folder.
void Edit(const std::filesystem::path& file, const std::function<void(json&)>& change) {
    // The temporary input stream closes at the end of this statement. The file is therefore no
    // longer open for reading when the output stream below truncates and rewrites it.
    json j = json::parse(std::ifstream(file));
    change(j);
    std::ofstream(file) << j.dump(1);
}

// Removes the objects of a list (and their children's lists) named name.
void RemoveNamed(json& objects, const std::string& name) {
    // erase returns the iterator of the next element, so the loop steps forward itself only for
    // objects it keeps. A removed object takes its children with it, and only kept ones are
    // searched deeper. An object without a name reads as an empty string and stays.
    for (auto it = objects.begin(); it != objects.end();) {
        if (it->value("name", "") == name) {
            it = objects.erase(it);
            continue;
        }
        if (it->contains("children")) RemoveNamed((*it)["children"], name);
        ++it;
    }
}

// Each test damages its own copy of the content, so the Remove helpers never touch the shipped
// files. They must run before the check or the start that is to notice the damage.
class BrokenContent : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        copy = dataFolder / "content";
        std::filesystem::copy(TB_CONTENT_DIR, copy, std::filesystem::copy_options::recursive);
        Resources::SetRoot(copy.string());
    }
    void TearDown() override {
        // The resource root is static and outlives the test, so it is put back for whatever runs
        // next in this process.
        Resources::SetRoot(TB_CONTENT_DIR);
        GameFixture::TearDown();
    }
    void RemoveStartSpot() {
        Edit(copy / "scenes/levels/1.json", [](json& scene) { RemoveNamed(scene["objects"], "StartSpot"); });
    }
    void RemoveWheels() {
        Edit(copy / "templates/bikes/motocross.json", [](json& bike) {
            // The component is found by its type, not its position. Its wheel list is emptied
            // rather than dropped, so the key is still there to be read.
            for (json& c : bike["components"])
                if (c.value("type", "") == "BikeController") c["Wheels"] = json::array();
        });
    }
    void RemoveSceneController() {
        Edit(copy / "scenes/boot.json",
             [](json& scene) { RemoveNamed(scene["objects"], "SceneController"); });
    }
    // A first start, which goes straight into level 1, on the copy.
    void FirstStart() {
        contentDir = copy.string();
        StartGame(LevelScript(1));
        // The result is ignored on purpose: if no quit is requested within 600 frames, the
        // callers' checks of the log and the exit status fail instead.
        RunUntil([] { return engine::Application::IsQuitRequested(); }, 600);
    }
    std::filesystem::path copy;
};

bool Mentions(const std::vector<std::string>& problems, const std::string& fragment) {
    for (const std::string& p : problems)
        if (p.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST_F(BrokenContent, TheContentCheckReportsEachProblem) {
    // The untouched copy has to pass first, so that what is reported below can only come from the
    // three edits.
    EXPECT_EQ(CheckScenes(copy.string()), std::vector<std::string>{}) << "the shipped content is whole";
    RemoveStartSpot();
    RemoveWheels();
    RemoveSceneController();
    // One check runs over all three faults, so it must carry on past the first problem it finds.
    const std::vector<std::string> problems = CheckScenes(copy.string());
    EXPECT_TRUE(Mentions(problems, "scene 1 has 0 start spots")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(Mentions(problems, "needs its two wheels")) << ::testing::PrintToString(problems);
    EXPECT_TRUE(Mentions(problems, "has no SceneController")) << ::testing::PrintToString(problems);
}

TEST_F(BrokenContent, ABootSceneWithoutItsStartUpIsRefused) {
    RemoveSceneController();
    contentDir = copy.string();
    StartGame();
    const engine::Scene* boot = engine::SceneManager::GetSceneByBuildIndex(0);
    ASSERT_NE(boot, nullptr);
    EXPECT_NE(content_rules::BootSceneProblem(*boot).find("has no SceneController"), std::string::npos);
}

TEST_F(BrokenContent, ALevelWithoutAStartSpotStopsTheGame) {
    RemoveStartSpot();
    // Capturing begins before the start, because the error may be logged while the level is still
    // loading.
    engine::LogCapture log;
    FirstStart();
    EXPECT_TRUE(log.Contains("Content error: scene 1 has 0 start spots"));
    EXPECT_EQ(engine::Application::ExitStatus(), content_rules::kContentErrorStatus);
}

TEST_F(BrokenContent, ABikeWithoutWheelsStopsTheGame) {
    RemoveWheels();
    engine::LogCapture log;
    FirstStart();
    EXPECT_TRUE(log.Contains("Content error: bike"));
    EXPECT_EQ(engine::Application::ExitStatus(), content_rules::kContentErrorStatus);
    // Either outcome will do: no level controller at all, or one that has no player bike.
    const LevelController* level = LevelController::Instance();
    EXPECT_TRUE(level == nullptr || level->PlayerBike() == nullptr) << "no half-built bike rides";
}
