#pragma once

#include <functional>
#include <string>

#include "engine/base/color.h"
#include "engine/base/vector2.h"

namespace engine {
class Button;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

// The simulated ad provider's own screens (the test advertisement and the consent form), built in code as
// an SDK draws its screens over the game: a canvas of its own above every game canvas, in the 1280x720
// reference frame, that takes every touch while it is up.
namespace ad_overlay {

inline constexpr int kSortingOrder = 1000;

// A full-screen canvas with a backdrop of `backdrop` under `parent`.
engine::SceneObject& MakeCanvas(engine::Transform& parent, const std::string& name, engine::Color backdrop);
// A centred label of `size` at `position` (reference pixels from the centre).
engine::Text& AddLabel(engine::SceneObject& parent, const std::string& name, const std::string& text,
                       int fontSize, engine::Vector2 position, engine::Vector2 size);
engine::Button& AddButton(engine::SceneObject& parent, const std::string& name, const std::string& label,
                          engine::Vector2 position, engine::Vector2 size, std::function<void()> onClick);

}  // namespace ad_overlay
