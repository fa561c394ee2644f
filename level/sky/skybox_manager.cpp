/*
 * Ties a backdrop object to the player's bike, so the sky stays around it while its texture
 * slides. Start looks for a bike and also listens for one set later; either way SetSkyboxStuff
 * finds the backdrop, places it once and raises isSkyboxSet. Update does nothing until that flag
 * is up. After that it writes "_Offset" each frame, from the target's x or from a running time
 * counter, and moves the backdrop along.
 */
#include "level/sky/skybox_manager.h"

#include "bike/bike_controller.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/singleton.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"

namespace {
constexpr float kOffsetPerMetre = -0.001f;  // texture units per metre of the target's x
}

SkyboxManager* SkyboxManager::Instance() {
    return engine::Singleton<SkyboxManager>::Get();
}

void SkyboxManager::Awake() {
    engine::Singleton<SkyboxManager>::Set(this);
}

void SkyboxManager::OnDestroy() {
    // The bike callback captures this, so its subscription is dropped before the object goes away.
    subscriptions_.clear();
    engine::Singleton<SkyboxManager>::Release(this);
}

void SkyboxManager::Start() {
    LevelController* level = LevelController::Instance();
    if (level == nullptr) {
        // Without a level there is no event to wait for, so this works only with a target that is
        // already set.
        SetSkyboxStuff();
        return;
    }
    if (BikeController* bike = level->PlayerBike()) {
        target.Reset(&bike->transform());
        SetSkyboxStuff();
    }
    // The bike can be set after this Start has run. The callback asks the level for the bike
    // again, and keeps the old target if there is none.
    subscriptions_.push_back(level->OnPlayerBikeSet.SubscribeScoped([this] {
        if (const LevelController* l = LevelController::Instance();
            l != nullptr && l->PlayerBike() != nullptr)
            target.Reset(&l->PlayerBike()->transform());
        SetSkyboxStuff();
    }));
    SetSkyboxStuff();
}

void SkyboxManager::SetTarget(engine::Transform& newTarget) {
    target.Reset(&newTarget);
}

void SkyboxManager::SetSkyboxOverrided(bool overrided, float speed) {
    isSkyboxOverrided = overrided;
    skyboxSpeed = speed;
}

void SkyboxManager::SetSkyboxStuff() {
    skyBgObj.Reset(engine::FindWithTag("skybox"));
    engine::SceneObject* backdrop = skyBgObj.Get();
    const engine::Transform* t = target.Get();
    // Leaving here does not touch isSkyboxSet, so after a failed first try Update stays idle until
    // a later call finds both objects.
    if (backdrop == nullptr || t == nullptr) return;
    skyRenderer_.Reset(backdrop->GetComponentInChildren<engine::Renderer>());
    FollowTarget();
    engine::Material* material = skybox_mat();
    // A material without "_Offset" is left alone, and the backdrop is still placed and counted as
    // set. A target at x = 250 gives -0.25.
    if (material != nullptr && material->HasProperty("_Offset"))
        material->SetFloat("_Offset", kOffsetPerMetre * t->Position().x);
    isSkyboxSet = true;
}

engine::Material* SkyboxManager::skybox_mat() const {
    engine::Renderer* renderer = skyRenderer_.Get();
    return renderer != nullptr ? renderer->material() : nullptr;
}

void SkyboxManager::FollowTarget() {
    engine::SceneObject* backdrop = skyBgObj.Get();
    const engine::Transform* t = target.Get();
    if (backdrop == nullptr || t == nullptr) return;
    const engine::Vector3 at = t->Position();
    engine::Transform& sky = backdrop->transform();
    // Only x and z come from the target; the backdrop's own y is written back, so jumps and hills
    // do not lift the sky.
    sky.SetPosition({at.x, sky.Position().y, at.z});
}

void SkyboxManager::Update() {
    UpdateBackgroundMovement();
}

void SkyboxManager::UpdateBackgroundMovement() {
    const LevelController* level = LevelController::Instance();
    const bool running = level != nullptr && level->GameState() == GameState::Running;
    // The override also works outside a run, while the bike-driven scroll needs
    // GameState::Running. Both need the backdrop to be set and both objects to be still there.
    if (!(running || isSkyboxOverrided) || !isSkyboxSet || target.Get() == nullptr ||
        skyBgObj.Get() == nullptr)
        return;
    if (engine::Material* material = skybox_mat()) {
        if (isSkyboxOverrided) {
            // Counts down by time, not by frames: a speed of 0.02 over half a second lowers
            // skyboxPos by 0.01. The value is kept when the override ends, so the next one goes on
            // from it.
            skyboxPos -= skyboxSpeed * engine::Time::deltaTime();
            material->SetFloat("_Offset", skyboxPos);
        } else {
            material->SetFloat("_Offset", kOffsetPerMetre * target->Position().x);
        }
    }
    FollowTarget();
}

REFLECT(SkyboxManager, FIELD(isSkyboxOverrided), FIELD(skyboxSpeed), METHOD(SetSkyboxStuff));
