#pragma once

#include "engine/scene/ref.h"
#include "engine/ui/immediate_gui.h"

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

// On-screen tester of the rider's animations: four buttons cross-fade the rider's animator over a second to
// "turnleft", "turnright", "win" or "ride". A development switch: it shows only in a game started with the
// development option.
class PlayerAnimation : public engine::GuiBehaviour {
public:
    engine::Ref<engine::SceneObject> goBikePlayer;
    engine::Ref<engine::Animator> animBikePlayer;

    void OnGUI() override;

protected:
    void Start() override;
};
