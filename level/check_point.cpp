#include "level/check_point.h"

#include "engine/anim/animator.h"
#include "engine/scene/reflection.h"

void CheckPoint::Start() {
    _animator.Reset(GetComponent<engine::Animator>());
}

void CheckPoint::SetTrigger(const std::string& trigger) {
    // Reached before its first frame (a spawn inside the trigger): fetch it now.
    if (!_animator) _animator.Reset(GetComponent<engine::Animator>());
    if (engine::Animator* animator = _animator.Get()) animator->SetTrigger(trigger);
}

REFLECT(CheckPoint, METHOD(SetCheckpointReached), METHOD(SetCheckpointUsed));
