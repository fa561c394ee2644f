/*
 * Holds one process-wide screen size and full-screen flag, and routes resolution requests to the
 * hook when one is installed.
 */
#include "engine/render/screen.h"

#include <algorithm>

namespace engine {

namespace {
int g_width = 1280;
int g_height = 720;
bool g_fullScreen = false;
}  // namespace

std::function<void(int, int, bool)> Screen::resolutionHook;

int Screen::width() {
    return g_width;
}
int Screen::height() {
    return g_height;
}
void Screen::SetSize(int width, int height) {
    g_width = std::max(width, 1);
    g_height = std::max(height, 1);
}

bool Screen::fullScreen() {
    return g_fullScreen;
}

void Screen::SetResolution(int width, int height, bool fullScreen) {
    g_fullScreen = fullScreen;
    if (resolutionHook) {
        // The stored size is untouched on this path, so width() and height() keep their old values
        // until SetSize is called.
        resolutionHook(std::max(width, 1), std::max(height, 1), fullScreen);
    } else {
        SetSize(width, height);
    }
}

}  // namespace engine
