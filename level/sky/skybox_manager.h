#pragma once

#include <vector>

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Material;
class Renderer;
class Transform;
}  // namespace engine

// Keeps the level's sky backdrop (the object tagged "skybox") centred on the bike in x and z at its own
// height while the run is on, and scrolls its texture with the bike's x ("_Offset", -0.001 per metre) or,
// overridden, steadily in time.
class SkyboxManager : public engine::Behaviour {
public:
    static SkyboxManager* Instance();

    engine::Ref<engine::SceneObject> skyBgObj;
    engine::Ref<engine::Transform> target;
    bool isSkyboxOverrided = false;
    float skyboxSpeed = 0.0f;  // texture units per second while overridden
    float skyboxPos = 0.0f;
    bool isSkyboxSet = false;

    void SetTarget(engine::Transform& newTarget);
    void SetSkyboxOverrided(bool overrided, float speed);
    // Finds the backdrop and puts it under the target; nothing without either.
    void SetSkyboxStuff();
    void UpdateBackgroundMovement();
    // The backdrop's own material (its first renderer's instance), or null.
    engine::Material* skybox_mat() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void FollowTarget();

    engine::Ref<engine::Renderer> skyRenderer_;
    std::vector<engine::ScopedSubscription> subscriptions_;
};
