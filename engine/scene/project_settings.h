#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct BuildScene {
    std::string name;  // "menu"
    std::string path;  // under the content folder: "scenes/menu.json"
};

struct QualityLevel {
    std::string name;
    bool shadows = false;
    float shadowDistance = 0.0f;  // metres
    int shadowResolution = 0;     // shadow map size in texels, 0 without shadows
};

// The project-wide settings file (content/project.json): layers, the layer collision matrix, tags, the
// scene build list, quality levels and the clock.
class ProjectSettings {
public:
    static constexpr int kLayerCount = 32;

    std::array<std::string, kLayerCount> layers;
    // Bit b of layerCollisions[a] is set when layers a and b collide (kept symmetric).
    std::array<std::uint32_t, kLayerCount> layerCollisions;
    std::vector<std::string> tags;  // empty: any tag is accepted
    std::vector<BuildScene> buildScenes;
    std::string levelSceneFolder = "scenes/levels";  // a scene not in the build list: <folder>/<name>.json
    std::vector<QualityLevel> qualityLevels;
    int defaultQualityLevel = 0;
    float fixedTimestep = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int targetFrameRate = 60;

    ProjectSettings();

    // Layer 0 "Default", all layers colliding, no tag list, no scenes.
    static ProjectSettings Defaults();
    // Reads the file; logs a line naming the file and returns nothing when it is missing or malformed.
    static std::optional<ProjectSettings> LoadFile(const std::string& path);
    // The same from text; source names it in log lines.
    static std::optional<ProjectSettings> Parse(std::string_view text, std::string_view source);

    // -1 for an unknown or empty name.
    int NameToLayer(std::string_view name) const;
    // "" for an unnamed or out-of-range layer.
    const std::string& LayerToName(int layer) const;
    bool LayersCollide(int a, int b) const;
    void SetLayersCollide(int a, int b, bool collide);
    bool HasTag(std::string_view tag) const;
    // -1 when name is not in the build list.
    int BuildIndexOf(std::string_view sceneName) const;
    // -1 for an unknown name.
    int QualityLevelIndex(std::string_view name) const;
};

}  // namespace engine
