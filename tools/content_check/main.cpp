// Checks the catalogues, the rider content and the scenes under a content folder (default: the source
// tree's content/): the catalogues' ranges and references, the rider's parts, clips and items, every scene
// and bike the game boots, loads or spawns, a level scene that is no level of Json/Levels.json, a level
// without its scripted good run, and then plays every level from its script: one that no longer finishes is
// a problem too.
// Usage: content_check [CONTENT_DIR] [--no-play]; exit status 1 when a problem is found. --no-play leaves
// the runs out (a quick check of the files).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bike/rider/rider_content_check.h"
#include "core/catalogues/content_check.h"
#include "core/catalogues/item_catalogue.h"
#include "core/helpers/resources.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"
#include "level/level_script_check.h"
#include "level/scene_check.h"

namespace {

std::vector<std::string> CheckRider(const std::string& contentDir) {
    engine::EngineConfig config;
    config.contentDir = contentDir;
    if (auto settings = engine::ProjectSettings::LoadFile(contentDir + "/project.json"))
        config.settings = *settings;
    engine::Engine engine(config);
    return CheckRiderContent(ItemDataAllSO::Load());
}

}  // namespace

int main(int argc, char** argv) {
    std::string contentDir = TB_CONTENT_DIR;
    bool play = true;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-play") {
            play = false;
        } else if (!arg.empty() && arg[0] == '-') {
            std::fprintf(stderr, "usage: content_check [CONTENT_DIR] [--no-play]\n");
            return 2;
        } else {
            contentDir = arg;
        }
    }
    Resources::SetRoot(contentDir);
    std::vector<std::string> problems = CheckCatalogues();
    for (std::string& p : CheckRider(contentDir))
        problems.push_back(std::move(p));

    // The scenes wake as in the game: their save store and preferences go to a folder of their own.
    std::string pattern = (std::filesystem::temp_directory_path() / "content-check-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "content_check: no temporary folder\n");
        return 2;
    }
    engine::Application::SetPersistentDataPath(pattern);
    engine::Preferences::UseFile(std::filesystem::path(pattern) / "prefs.json");
    for (std::string& p : CheckScenes(contentDir))
        problems.push_back(std::move(p));
    const std::vector<std::string> fileProblems = CheckLevelFiles(contentDir);
    problems.insert(problems.end(), fileProblems.begin(), fileProblems.end());
    if (play) {
        for (const int index : ShippedLevelIndexes(contentDir)) {
            if (!HasLevelScript(contentDir, index)) continue;  // a problem already
            std::string problem = LevelScriptProblem(contentDir, index);
            std::printf("level %d: %s\n", index, problem.empty() ? "its script finishes it" : "not finished");
            if (!problem.empty()) problems.push_back(std::move(problem));
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);

    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    std::printf("%s: %zu problem(s)\n", contentDir.c_str(), problems.size());
    return problems.empty() ? 0 : 1;
}
