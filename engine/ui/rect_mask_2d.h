#pragma once
// Clips the drawing of everything below its object to its rectangle (the screen-aligned box around it)
// and keeps pointers outside it from reaching the widgets below. Scroll views put one on their viewport.

#include "engine/scene/behaviour.h"

namespace engine {

class RectMask2D : public Behaviour {};

}  // namespace engine
