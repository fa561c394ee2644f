// Checks the catalogues under a content folder (default: the source tree's content/).
// Usage: content_check [CONTENT_DIR]; exit status 1 when a problem is found.
#include "core/catalogues/content_check.h"
#include "core/helpers/resources.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 1) Resources::SetRoot(argv[1]);
    const std::vector<std::string> problems = CheckCatalogues();
    for (const std::string& p : problems)
        std::fprintf(stderr, "%s\n", p.c_str());
    std::printf("%s: %zu problem(s)\n", Resources::Root().c_str(), problems.size());
    return problems.empty() ? 0 : 1;
}
