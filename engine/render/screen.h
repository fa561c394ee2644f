#pragma once
// Size of the drawable area in pixels. The window sets it on creation and resize; headless runs keep the
// default 1280x720 unless a test sets another size.

#include <functional>

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);  // values below 1 are raised to 1
    static bool fullScreen();

    // Asks for a window of that size, full screen or not. The window carries it out (and reports its new
    // size through SetSize); without one the size is taken as given.
    static void SetResolution(int width, int height, bool fullScreen);
    // Installed by the window; null when there is none.
    static std::function<void(int width, int height, bool fullScreen)> resolutionHook;
};

}  // namespace engine
