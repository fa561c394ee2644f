/*
 * Renders the camera on the same object into a numbered PNG file in a "ScreenShots" folder on the
 * user's desktop. The next number is kept in the preferences, so numbering continues between runs.
 * Each failure logs an error and returns an empty path.
 */
#include "core/dev/editor_screenshots.h"

#include <algorithm>
#include <system_error>

#include "engine/app/app_paths.h"
#include "engine/app/preferences.h"
#include "engine/base/color.h"
#include "engine/base/log.h"
#include "engine/render/camera.h"
#include "engine/render/render_system.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/engine.h"
#include "engine/scene/reflection.h"

using engine::Log;

std::filesystem::path EditorScreenShots::TakeScreenShot() {
    engine::Screen::SetResolution(512, 512, true);
    const int n = engine::Preferences::GetInt(kNumberKey, 0);
    const std::filesystem::path folder = engine::UserDesktopFolder() / "ScreenShots";
    std::error_code ec;
    // The error code keeps this call from throwing; a folder that could not be made shows up later
    // as a failed SavePNG.
    std::filesystem::create_directories(folder, ec);
    engine::Camera* camera = GetComponent<engine::Camera>();
    engine::Engine* e = engine::Engine::Current();
    engine::RenderSystem* render = e != nullptr ? e->GetSubsystem<engine::RenderSystem>() : nullptr;
    if (camera == nullptr || render == nullptr) {
        Log::Error("EditorScreenShots on '{}': needs a camera and a renderer", gameObject().name());
        return {};
    }
    // Zero or a negative multiplier counts as 1. A camera 512 pixels wide with multiplier 2 gives
    // a picture 1024 wide.
    const int scale = std::max(ScaleMultiplier, 1);
    const engine::Color clear(0, 0, 0, 0);
    auto picture =
        render->RenderCameraToTexture(*camera, camera->pixelWidth() * scale, camera->pixelHeight() * scale,
                                      AlphaBackground ? &clear : nullptr);
    if (!picture) {
        Log::Error("EditorScreenShots: the renderer drew no picture");
        return {};
    }
    const std::filesystem::path file = folder / ("ScreenShot" + std::to_string(n) + ".png");
    if (!picture->SavePNG(file.string())) {
        Log::Error("EditorScreenShots: cannot write {}", file.string());
        return {};
    }
    // Advanced only after a successful save, so a failed attempt leaves its number for the next
    // one.
    engine::Preferences::SetInt(kNumberKey, n + 1);
    return file;
}

REFLECT(EditorScreenShots, FIELD(AlphaBackground), FIELD(ScaleMultiplier), METHOD(TakeScreenShot));
