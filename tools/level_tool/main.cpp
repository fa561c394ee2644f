// The authoring tools of the level construction: bakes caves, trails, ropes, roads, decorations and city
// records into a level scene. `level_tool` alone prints the usage.
#include <iostream>
#include <string>
#include <vector>

#include "construction/authoring/level_tool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return RunLevelTool(args, std::cout, std::cerr);
}
