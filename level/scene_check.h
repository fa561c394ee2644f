#pragma once

#include <string>
#include <vector>

// Loads every scene of the build list, every level scene the level catalogue names and every bike the bike
// catalogue names, as the game does, and applies the content rules (level/content_rules.h) to them; one
// text per problem. Needs a content folder whose catalogues the resources root points at, and no running
// engine. The scenes' objects wake as in the game, so give the process a data folder of its own.
std::vector<std::string> CheckScenes(const std::string& contentDir);
