#pragma once

#include <memory>
#include <string>

namespace engine {
class Sprite;
}

namespace MenuSprites {

// The picture at a content path (a PNG); nullptr for an empty path or one that does not load, which is
// logged once per path.
std::shared_ptr<engine::Sprite> Load(const std::string& path);

}  // namespace MenuSprites
