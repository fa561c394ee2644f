#pragma once

#include "engine/base/plane.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"

// The level's course. On a straight level the course runs along this object's forward axis and the
// bike stays in the vertical plane through this object that contains that axis.
class LevelPath : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static LevelPath* Instance();

    bool IsCurvedLevel = false;

    // Forward direction of a straight level.
    engine::Vector3 LevelForward() const;
    // The vertical plane of a straight level; its normal is the level's right direction.
    engine::Plane LevelPlane() const;

protected:
    void Awake() override;
    void OnDestroy() override;
};
