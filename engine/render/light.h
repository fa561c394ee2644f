#pragma once

#include "engine/base/color.h"
#include "engine/scene/component.h"
#include "engine/scene/reflection.h"

namespace engine {

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

// A directional light shines along its transform's forward axis. The render system uses the brightest
// active one.
class Light : public Component {
    REFLECT_ACCESS;

public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;

    bool IsEnabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    bool enabled_ = true;
};

}  // namespace engine
