#pragma once

#include <filesystem>
#include <string>

#include "engine/scene/behaviour.h"

// A developer's picture taker on a camera's object: TakeScreenShot renders the camera once into a picture
// of its pixel size times ScaleMultiplier (transparent behind the scene with AlphaBackground) and writes it
// as "ScreenShot<n>.png" into "ScreenShots/" on the user's desktop, n counting up in the preferences.
class EditorScreenShots : public engine::Behaviour {
public:
    bool AlphaBackground = true;
    int ScaleMultiplier = 1;

    // The file written, or empty (with a log line) when no picture could be taken.
    std::filesystem::path TakeScreenShot();

    static constexpr const char* kNumberKey = "CurrentScreenshotNumber";
};
