#pragma once
// Scene-wide look: ambient light, fog and the sky material. The render system resets these when it is
// created, so each engine starts from the defaults below.

#include <memory>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/render/render_backend.h"
#include "engine/scene/project_settings.h"

namespace engine {

class Material;

class RenderSettings {
public:
    inline static AmbientMode ambientMode = AmbientMode::Trilight;
    inline static Color ambientLight{0.212f, 0.227f, 0.259f, 1};  // flat ambient (also the trilight sky)
    inline static Color ambientSkyColor{0.212f, 0.227f, 0.259f, 1};
    inline static Color ambientEquatorColor{0.114f, 0.125f, 0.133f, 1};
    inline static Color ambientGroundColor{0.047f, 0.043f, 0.035f, 1};
    inline static float ambientIntensity = 1;

    inline static bool fog = false;
    inline static FogMode fogMode = FogMode::ExponentialSquared;
    inline static Color fogColor{0.5f, 0.5f, 0.5f, 1};
    inline static float fogStartDistance = 0;
    inline static float fogEndDistance = 300;
    inline static float fogDensity = 0.01f;

    inline static std::shared_ptr<Material> skybox;

    static void Reset();
};

// Quality levels come from the project settings of the current engine (content/project.json, written by
// the scene tools); without any, four built-in levels: Low (no shadows), Medium (30 m, 1024 texels), High
// (60 m, 2048 texels) and Showcase (20 m, 2048 texels: close-up scenes such as menus).
class QualitySettings {
public:
    static std::vector<QualityLevel> levels();
    static std::vector<std::string> names();
    static int GetQualityLevel();
    static void SetQualityLevel(int index);  // clamped to the known levels
    static QualityLevel current();
    // 0 when the level has no shadows.
    static float shadowDistance();
    static int shadowResolution();  // texels, 0 without shadows
    // Scales LOD relative heights (above 1 keeps detail longer).
    inline static float lodBias = 1;
    // Back to the project's default level.
    static void Reset();
};

}  // namespace engine
