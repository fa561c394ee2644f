// Checks the catalogues and the rider content under a content folder (default: the source tree's content/).
// Usage: content_check [CONTENT_DIR]; exit status 1 when a problem is found.
#include "bike/rider/rider_content_check.h"
#include "core/catalogues/content_check.h"
#include "core/catalogues/item_catalogue.h"
#include "core/helpers/resources.h"
#include "engine/scene/engine.h"
#include "engine/scene/project_settings.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 1) Resources::SetRoot(argv[1]);
    std::vector<std::string> problems = CheckCatalogues();
    engine::EngineConfig config;
    config.contentDir = Resources::Root();
    if (auto settings = engine::ProjectSettings::LoadFile(config.contentDir + "/project.json"))
        config.settings = *settings;
    engine::Engine engine(config);
    for (std::string& p : CheckRiderContent(ItemDataAllSO::Load()))
        problems.push_back(std::move(p));
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    std::printf("%s: %zu problem(s)\n", Resources::Root().c_str(), problems.size());
    return problems.empty() ? 0 : 1;
}
