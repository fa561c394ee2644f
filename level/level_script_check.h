#pragma once

#include <string>
#include <vector>

// The shipped levels and their scripted good runs (content/input/level-N.txt): every level scene under
// scenes/levels is a level of Json/Levels.json, and every level there has its script. One text per problem.
std::vector<std::string> CheckLevelFiles(const std::string& contentDir);

// The level indexes of contentDir's Json/Levels.json, in its order; empty when it does not read.
std::vector<int> ShippedLevelIndexes(const std::string& contentDir);

bool HasLevelScript(const std::string& contentDir, int levelIndex);

// Plays the level from its script as a returning player (level_script_run.h); a problem text when the
// script no longer finishes the level, empty when it does.
std::string LevelScriptProblem(const std::string& contentDir, int levelIndex);
