#pragma once
// Size of the drawable area in pixels. The window sets it on creation and resize; headless runs keep the
// default 1280x720 unless a test sets another size.

namespace engine {

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);  // values below 1 are raised to 1
};

}  // namespace engine
