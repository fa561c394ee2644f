#pragma once

#include <vector>

#include "engine/scene/engine_subsystem.h"
#include "engine/scene/ref.h"

namespace engine {

class Animator;
class PoseConstraint;
class RigBuilder;
class SceneObject;

// Runs the enabled animators in the Animate phase, then the pose constraints. Add it at start-up: it is
// added on first use only outside the subsystem phases.
class AnimationSystem : public EngineSubsystem {
public:
    // The running engine's system (added when missing and safe to add); null without an engine.
    static AnimationSystem* Current();

    void Animate(float deltaTime, float unscaledDeltaTime) override;

    void Register(Animator& animator);
    void Register(PoseConstraint& constraint);

private:
    // False while the nearest RigBuilder on the constraint's object or above is switched off; the rig found
    // above an object is shared by its sibling constraints within one pass (constraints only move
    // transforms, so the answer holds for the pass).
    bool RigEnabled(const PoseConstraint& constraint);

    struct RigAbove {
        const SceneObject* object;
        const RigBuilder* rig;
    };
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<PoseConstraint>> constraints_;
    std::vector<RigAbove> rigsAbove_;
};

}  // namespace engine
