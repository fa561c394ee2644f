/*
 * Drives animation for a frame: the registered animators advance and write their poses first, then
 * the constraints adjust the result. Both lists hold refs rather than owners and are pruned after
 * each pass, so an object has to register again when it is enabled. Registering twice has no
 * effect, which keeps an animator from advancing twice in a frame.
 */
#include "engine/anim/animation_system.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/anim/pose_constraints.h"
#include "engine/base/log.h"
#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace engine {

AnimationSystem* AnimationSystem::Current() {
    Engine* engine = Engine::Current();
    return engine ? &engine->GetOrAddSubsystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Register(Animator& animator) {
    for (const auto& a : animators_) {
        if (a.Get() == &animator) return;
    }
    animators_.emplace_back(animator);
}

void AnimationSystem::Register(PoseConstraint& constraint) {
    for (const auto& c : constraints_) {
        if (c.Get() == &constraint) return;
    }
    constraints_.emplace_back(constraint);
}

bool AnimationSystem::RigEnabled(const PoseConstraint& constraint) {
    const RigBuilder* rig = constraint.GetComponent<RigBuilder>();
    if (rig == nullptr) {
        if (const Transform* parent = constraint.transform().Parent()) {
            const SceneObject* above = &parent->gameObject();
            const auto known = std::find_if(rigsAbove_.begin(), rigsAbove_.end(),
                                            [above](const RigAbove& r) { return r.object == above; });
            if (known != rigsAbove_.end()) {
                rig = known->rig;
            } else {
                rig = above->GetComponentInParent<RigBuilder>(true);
                // A null rig is stored too, so a hierarchy without one is searched once per pass.
                rigsAbove_.push_back({above, rig});
            }
        }
    }
    // Having no rig at all counts as enabled.
    return rig == nullptr || rig->enabled();
}

void AnimationSystem::Animate(float deltaTime, float unscaledDeltaTime) {
    // Index loops: animation events may enable animators or constraints, which then append.
    for (size_t i = 0; i < animators_.size(); ++i) {
        Animator* a = animators_[i].Get();
        if (a == nullptr || !a->isActiveAndEnabled()) continue;
        a->Update(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
    }
    // The cache holds raw pointers, so it starts empty on each pass.
    rigsAbove_.clear();
    for (size_t i = 0; i < constraints_.size(); ++i) {
        PoseConstraint* c = constraints_[i].Get();
        if (c != nullptr && c->isActiveAndEnabled() && RigEnabled(*c)) c->Apply();
    }
    // Pruning waits until both loops are done, because erasing earlier would shift the indices
    // they use.
    std::erase_if(animators_, [](const Ref<Animator>& a) { return !a || !a->isActiveAndEnabled(); });
    std::erase_if(constraints_, [](const Ref<PoseConstraint>& c) { return !c || !c->isActiveAndEnabled(); });
}

}  // namespace engine
