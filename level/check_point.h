#pragma once

#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
}

// A checkpoint's look: its animator plays "reached" when the bike first touches the trigger tagged
// "checkpoint" on this object or below it, and "used" when the bike is respawned here.
class CheckPoint : public engine::Behaviour {
public:
    void SetCheckpointReached() { SetTrigger("reached"); }
    void SetCheckpointUsed() { SetTrigger("used"); }
    void SetTrigger(const std::string& trigger);

protected:
    void Start() override;

private:
    engine::Ref<engine::Animator> _animator;
};
