/*
 * Reads, writes and blends the fog's colour and distances as one plain value, which fog zones can
 * keep and mix without touching the scene. Whether fog is on, its mode and its density are left
 * alone, so those stay as they were set elsewhere.
 */
#include "level/sky/fog_values.h"

#include "engine/base/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"

using engine::RenderSettings;

FogValues FogValues::Current() {
    return {RenderSettings::fogColor, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance};
}

void FogValues::Apply(bool cameraBackground) const {
    RenderSettings::fogColor = color;
    RenderSettings::fogStartDistance = startDistance;
    RenderSettings::fogEndDistance = endDistance;
    if (!cameraBackground) return;
    if (engine::Camera* camera = engine::Camera::main()) camera->backgroundColor = color;
}

FogValues FogValues::Lerp(const FogValues& a, const FogValues& b, float t) {
    using engine::Mathf;
    FogValues out;
    // Each channel moves separately: 0.2 toward 0.6 at t = 0.25 gives 0.3, just as a distance of
    // 100 toward 200 gives 125.
    out.color = engine::Color(Mathf::Lerp(a.color.r, b.color.r, t), Mathf::Lerp(a.color.g, b.color.g, t),
                              Mathf::Lerp(a.color.b, b.color.b, t), 1.0f);
    out.startDistance = Mathf::Lerp(a.startDistance, b.startDistance, t);
    out.endDistance = Mathf::Lerp(a.endDistance, b.endDistance, t);
    return out;
}
