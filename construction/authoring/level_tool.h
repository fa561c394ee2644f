#pragma once

#include <ostream>
#include <string>
#include <vector>

// The authoring tools' command line (tools/level_tool runs it; tests call it):
//
//   level_tool COMMAND --scene FILE [--object PATH]... [--op OP]... [options]
//
// reads a level scene, runs the builders' authoring steps on it and writes the result back into the scene
// (and mesh files beside the content). Commands: cave, trail, rope, road, decorations, city. Returns the
// exit code: 0 done, 1 refused (a message on err; nothing is written), 2 a bad command line.
int RunLevelTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The usage text.
std::string LevelToolUsage();
