#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"

// One picture of many: every shot shrunk to a tile of the given width (its height kept in proportion),
// tiles in rows of `columns` in the order given, each labelled in its top-left corner with a short text
// (digits and capital letters of a level code; other characters are left blank). A missing shot (null)
// stays a dark tile.
struct SheetTile {
    std::string label;
    std::shared_ptr<engine::Texture> shot;
};

std::shared_ptr<engine::Texture> MakeContactSheet(const std::vector<SheetTile>& tiles, int columns,
                                                  int tileWidth);
