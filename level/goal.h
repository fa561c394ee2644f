#pragma once

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Rigidbody;
class VirtualCamera;
}  // namespace engine
class GhostBikeController;

// The finish: plays the goal animation and hands its finish camera to the camera controller as the goal
// camera when the player's bike touches its trigger (tagged "goal"; the bike reports the touch). In a
// versus race it also watches for the opponent's ghost crossing it.
class Goal : public engine::Behaviour {
public:
    bool ForcePosition = false;
    bool ResetPosition = false;
    engine::Ref<engine::VirtualCamera> _cam;  // optional finish camera

    // Fires "goal" and makes the finish camera live, looking at the player's bike.
    void SetGoalReached();
    // From now on a ghost collider crossing the goal finishes this ghost (the latest one asked).
    void StartToListenGhostFinish(GhostBikeController& ghost);
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Start() override;

private:
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<GhostBikeController> _ghost;
};
