#pragma once
// Levels of detail chosen by how tall the group appears on screen: relative height = size / (2 d tan(fov/2))
// x the quality level's LOD bias, d the distance from the camera to the group's reference point. The first
// level whose threshold it reaches is drawn; below the last threshold nothing is.

#include <vector>

#include "engine/base/vector3.h"
#include "engine/scene/component.h"
#include "engine/scene/ref.h"

namespace engine {

class Renderer;
class Camera;

struct LOD {
    float screenRelativeTransitionHeight = 0;  // 0..1, decreasing from level to level
    std::vector<Ref<Renderer>> renderers;
};

class LODGroup : public Component {
public:
    ~LODGroup() override;

    std::vector<LOD> lods;
    float size = 1;  // local units, scaled by the largest axis of the lossy scale
    Vector3 localReferencePoint{0, 0, 0};
    bool enabled = true;

    // Level for the camera (-1 = culled); honours ForceLOD.
    int ActiveLOD(const Camera& camera) const;
    float RelativeHeight(const Camera& camera) const;
    void ForceLOD(int index) { forced_ = index; }  // negative returns to automatic choice
    // Marks renderers outside the chosen level as culled for this frame.
    void Apply(const Camera& camera);

protected:
    void OnComponentEnable() override;
    void OnComponentDisable() override;

private:
    int forced_ = -1;
};

}  // namespace engine
