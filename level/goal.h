#pragma once

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class VirtualCamera;
}  // namespace engine

// The finish: plays the goal animation and switches to the finish camera once the player's run reaches
// it (the bike's trigger tagged "goal" tells the level controller, which this goal listens to).
class Goal : public engine::Behaviour {
public:
    bool ForcePosition = false;
    bool ResetPosition = false;
    engine::Ref<engine::VirtualCamera> _cam;  // optional finish camera

    // Fires "goal" and makes the finish camera live, looking at the player's bike.
    void SetGoalReached();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Animator> _animator;
    engine::ScopedSubscription finished_;
};
