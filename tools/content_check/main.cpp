// Checks the catalogues, the rider content and the scenes under a content folder (default: the source
// tree's content/): the catalogues' ranges and references, the rider's parts, clips and items, then every
// scene and bike the game boots, loads or spawns.
// Usage: content_check [CONTENT_DIR]; exit status 1 when a problem is found.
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
    const std::string contentDir = argc > 1 ? argv[1] : TB_CONTENT_DIR;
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
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);

    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    std::printf("%s: %zu problem(s)\n", contentDir.c_str(), problems.size());
    return problems.empty() ? 0 : 1;
}
