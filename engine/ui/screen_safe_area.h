#pragma once
// The part of the screen clear of cut-outs, in pixels (origin bottom-left). The whole screen on desktop;
// tests (and a phone port) set it.

#include "engine/base/rect.h"

namespace engine {

class ScreenSafeArea {
public:
    // The set area, or the whole screen (Screen::width() x Screen::height()) when none is set.
    static Rect Get();
    static void Set(Rect area);
    static void Reset();
};

}  // namespace engine
