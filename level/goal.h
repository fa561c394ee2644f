#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class VirtualCamera;
}  // namespace engine

// The finish: plays the goal animation and hands its finish camera to the camera controller as the goal
// camera when the player's bike touches its trigger (tagged "goal"; the bike reports the touch).
class Goal : public engine::Behaviour {
public:
    bool ForcePosition = false;
    bool ResetPosition = false;
    engine::Ref<engine::VirtualCamera> _cam;  // optional finish camera

    // Fires "goal" and makes the finish camera live, looking at the player's bike.
    void SetGoalReached();

protected:
    void Start() override;

private:
    engine::Ref<engine::Animator> _animator;
};
