/*
 * Holds the resets for the shared look settings and picks the quality level in force. The level
 * list is looked up afresh on each query, from the current engine's project or the built-in table,
 * while the chosen index is kept for the whole process.
 */
#include "engine/render/render_settings.h"

#include <algorithm>

#include "engine/scene/engine.h"

namespace engine {

void RenderSettings::Reset() {
    ambientMode = AmbientMode::Trilight;
    ambientLight = {0.212f, 0.227f, 0.259f, 1};
    ambientSkyColor = {0.212f, 0.227f, 0.259f, 1};
    ambientEquatorColor = {0.114f, 0.125f, 0.133f, 1};
    ambientGroundColor = {0.047f, 0.043f, 0.035f, 1};
    ambientIntensity = 1;
    fog = false;
    fogMode = FogMode::ExponentialSquared;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogStartDistance = 0;
    fogEndDistance = 300;
    fogDensity = 0.01f;
    skybox.reset();
}

namespace {

std::vector<QualityLevel> DefaultLevels() {
    return {{"Low", false, 0, 0},
            {"Medium", true, 30, 1024},
            {"High", true, 60, 2048},
            {"Showcase", true, 20, 2048}};
}

int& CurrentIndex() {
    static int index = -1;  // -1: the project's default
    return index;
}

}  // namespace

// Returns a copy that is never empty, which the clamps and the indexing in current() depend on.
std::vector<QualityLevel> QualitySettings::levels() {
    const Engine* e = Engine::Current();
    if (e && !e->Settings().qualityLevels.empty()) return e->Settings().qualityLevels;
    return DefaultLevels();
}

std::vector<std::string> QualitySettings::names() {
    std::vector<std::string> out;
    for (const auto& l : levels())
        out.push_back(l.name);
    return out;
}

int QualitySettings::GetQualityLevel() {
    const int count = static_cast<int>(levels().size());
    int index = CurrentIndex();
    if (index < 0) {
        const Engine* e = Engine::Current();
        // Index 2 is "High" in the built-in table.
        index = e && !e->Settings().qualityLevels.empty() ? e->Settings().defaultQualityLevel : 2;
    }
    // Clamped again on reading, because the list may have changed since the index was set: a
    // stored 3 becomes 1 in a project with two levels.
    return std::clamp(index, 0, count - 1);
}

void QualitySettings::SetQualityLevel(int index) {
    // A negative index becomes 0 here, so only Reset brings back the project's default.
    CurrentIndex() = std::clamp(index, 0, static_cast<int>(levels().size()) - 1);
}

QualityLevel QualitySettings::current() {
    return levels()[static_cast<size_t>(GetQualityLevel())];
}

float QualitySettings::shadowDistance() {
    const QualityLevel l = current();
    // A level with shadows on but no resolution also counts as having none.
    return l.shadows && l.shadowResolution > 0 ? std::max(l.shadowDistance, 0.0f) : 0.0f;
}

int QualitySettings::shadowResolution() {
    const QualityLevel l = current();
    return l.shadows ? std::clamp(l.shadowResolution, 0, 8192) : 0;
}

void QualitySettings::Reset() {
    CurrentIndex() = -1;
    lodBias = 1;
}

}  // namespace engine
