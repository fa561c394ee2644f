// The contact sheet of the levels (scripts/contact-sheet.sh): the plan of the shots, then the sheet.
// Usage:
//   contact_sheet --plan CONTENT_DIR
//       one line per level of Json/Levels.json, in its order: "INDEX CODE FRAME", FRAME the frame of the
//       level's scripted good run to take its picture at (halfway through the run).
//   contact_sheet --tile OUT.png COLUMNS CODE=SHOT.png...
//       the shots tiled in that order, each labelled with its code; a shot that does not load stays a dark
//       tile and is named on stderr (exit status 1).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/contact_sheet/sheet.h"

namespace {

constexpr int kScriptStart = 120;             // the good runs press nothing before this frame
constexpr int kLevelLoadFrames = 10;          // frames from the start-up to the level's first frame, about
constexpr float kGoodRunShare = 1.0f / 1.1f;  // the three-star time is the good run's plus 10 %
constexpr int kTileWidth = 320;               // a quarter of the game's 1280-pixel window

int Usage() {
    std::fprintf(stderr,
                 "usage: contact_sheet --plan CONTENT_DIR\n"
                 "       contact_sheet --tile OUT.png COLUMNS CODE=SHOT.png...\n");
    return 2;
}

int Plan(const std::string& contentDir) {
    std::ifstream in(contentDir + "/Json/Levels.json");
    const nlohmann::json levels = nlohmann::json::parse(in, nullptr, false);
    if (!levels.is_array()) {
        std::fprintf(stderr, "contact_sheet: %s/Json/Levels.json does not read\n", contentDir.c_str());
        return 1;
    }
    for (const nlohmann::json& level : levels) {
        if (!level.is_object() || !level.contains("Index") || !level["Index"].is_number_integer()) continue;
        const int index = level["Index"].get<int>();
        std::string code = level.value("LevelCode", std::to_string(index));
        if (code.empty() || code.find_first_of(" \t\n=") != std::string::npos) code = std::to_string(index);
        const float three = level.value("TargetTimeFor3Stars", 20.0f);
        const int frame =
            kScriptStart + kLevelLoadFrames + static_cast<int>(std::lround(three * kGoodRunShare * 30.0f));
        std::printf("%d %s %d\n", index, code.c_str(), frame);
    }
    return 0;
}

int Tile(const std::string& out, int columns, int first, int argc, char** argv) {
    std::vector<SheetTile> tiles;
    int status = 0;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        const size_t eq = arg.find('=');
        SheetTile tile;
        tile.label = eq == std::string::npos ? std::string() : arg.substr(0, eq);
        const std::string path = eq == std::string::npos ? arg : arg.substr(eq + 1);
        std::string error;
        tile.shot = engine::Texture::LoadFromFile(path, &error);
        if (!tile.shot) {
            std::fprintf(stderr, "contact_sheet: %s: %s\n", path.c_str(), error.c_str());
            status = 1;
        }
        tiles.push_back(std::move(tile));
    }
    const auto sheet = MakeContactSheet(tiles, columns, kTileWidth);
    if (!sheet->SavePNG(out)) {
        std::fprintf(stderr, "contact_sheet: cannot write %s\n", out.c_str());
        return 1;
    }
    std::printf("%s: %zu levels, %dx%d\n", out.c_str(), tiles.size(), sheet->width(), sheet->height());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--plan") return Plan(argv[2]);
    if (argc >= 4 && std::string(argv[1]) == "--tile") {
        const int columns = std::atoi(argv[3]);
        if (columns < 1) return Usage();
        return Tile(argv[2], columns, 4, argc, argv);
    }
    return Usage();
}
