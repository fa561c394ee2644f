#pragma once

#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
}

// A secret pickup in a level. It hides itself at its first frame when it was found before (outside test
// mode); the player's bike touching it plays "Collect", the burst and the sound, reports the find to the
// manager and updates the HUD. Index is this secret's place in its level's flag text.
class SecretCollectible : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    int Index = 0;
    engine::Ref<engine::Animator> CollectibleAnimator;
    engine::Ref<engine::SceneObject> RewardText;  // kept for content; nothing reads it
    int coinReward = 100;
    bool isCollected = false;

    engine::Vector3 Position() const;
    void CollectCollectible();
    void SetIndex(int index);

    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Start() override;
};
