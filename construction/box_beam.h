#pragma once

#include "engine/base/vector3.h"

class Messi;

// A box stretched from start to end, turned so that its height axis lies along up: 8 corners and 4 long
// faces, plus 8 more corners for the two end faces when drawEnds is set. Texture coordinates run round
// the box in u and along it in v, divided by uvScale. Returns false for a box whose ends agree within
// 0.001 on every axis, which is appended all the same (as a flat xScale by yScale square at start).
bool AppendBoxBeam(Messi& messi, engine::Vector3 start, engine::Vector3 end, engine::Vector3 up, float xScale,
                   float yScale, bool drawEnds, float uvScale);
