#include "level/level_path.h"

#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"

namespace {
engine::Ref<LevelPath>& InstanceSlot() {
    static engine::Ref<LevelPath> instance;
    return instance;
}
}  // namespace

LevelPath* LevelPath::Instance() {
    return InstanceSlot().Get();
}

void LevelPath::Awake() {
    InstanceSlot().Reset(this);
}

void LevelPath::OnDestroy() {
    if (InstanceSlot().Get() == this) InstanceSlot().Reset();
}

engine::Vector3 LevelPath::LevelForward() const {
    engine::Vector3 f = transform().Forward();
    f.y = 0.0f;
    return f.SqrMagnitude() > 0.0f ? f.Normalized() : engine::Vector3::forward();
}

engine::Plane LevelPath::LevelPlane() const {
    const engine::Vector3 right = engine::Vector3::Cross(engine::Vector3::up(), LevelForward());
    return engine::Plane(right, transform().Position());
}

REFLECT(LevelPath, FIELD(IsCurvedLevel));
