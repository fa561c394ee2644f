/*
 * Gives the listed objects rigid bodies when a qualifying collider enters the trigger, and can put
 * them back later. Start records one pose per list entry and subscribes to the level's events.
 * OnTriggerEnter either frees the objects at once or sets launchWhenGameStarts, which
 * OnGameStarted then consumes. The work on each body is handed to freed_body. ForceResetFreeObject
 * pairs objects and poses by index, so the list must keep its order after Start.
 */
#include "level/objects/props/free_the_objects.h"

#include "engine/base/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/object_helpers.h"
#include "level/objects/props/freed_body.h"

void FreeTheObjects::Start() {
    if (LevelController* level = LevelController::Instance()) {
        // The flag is read once here, so changing it after Start neither adds nor drops the
        // subscription.
        if (!IgnoreCheckpoint) {
            checkpointSubscription_ =
                level->OnCheckpointActivated.SubscribeScoped([this] { ForceResetFreeObject(); });
        }
        gameStartedSubscription_ = level->OnGameStarted.SubscribeScoped([this] { OnGameStarted(); });
    }
    if (!objectsToFree) {
        engine::Log::Error("FreeTheObjects '" + name() + "' has no objectsToFree");
        return;
    }
    // A null entry still pushes a placeholder pose, so index i in both pose lists stays entry i of
    // objectsToFree: with {A, null, C}, C keeps index 2.
    for (const engine::Ref<engine::SceneObject>& o : *objectsToFree) {
        const engine::Transform* t = o ? &o->transform() : nullptr;
        objectsToFreeOriginalPosition.push_back(t == nullptr                 ? engine::Vector3::zero()
                                                : UseLocalPositionAsOriginal ? t->LocalPosition()
                                                                             : t->Position());
        // The rotation is read the same way whichever space the position uses; RestoreAndRemove
        // likewise calls SetRotation in both cases.
        objectsToFreeOriginalRotation.push_back(t == nullptr ? engine::Quaternion::identity()
                                                             : t->Rotation());
    }
}

bool FreeTheObjects::Qualifies(const engine::Collider& other) const {
    const engine::SceneObject& o = other.gameObject();
    // With both flags set, a "deadly" or a "Train" object qualifies; with neither, only the "Bike"
    // layer does.
    if (breakOnDeadlyOnly) return o.CompareTag("deadly") || (breakOnTrainOnly && o.CompareTag("Train"));
    if (breakOnTrainOnly) return o.CompareTag("Train");
    return level_objects::IsOnLayer(other, "Bike");
}

void FreeTheObjects::OnTriggerEnter(engine::Collider& other) {
    if (!objectsToFree || !Qualifies(other)) return;
    const LevelController* level = LevelController::Instance();
    // With no level controller and ignoreGameState off, the entry is held, not released.
    if (ignoreGameState || (level != nullptr && level->GameState() == GameState::Running)) {
        DoFreeTheObjects();
    } else {
        launchWhenGameStarts = true;
    }
}

void FreeTheObjects::OnGameStarted() {
    if (!launchWhenGameStarts) return;
    // Cleared first, so another game start needs a new entry before it frees the objects again.
    launchWhenGameStarts = false;
    DoFreeTheObjects();
}

void FreeTheObjects::DoFreeTheObjects() {
    if (!objectsToFree) return;
    for (const engine::Ref<engine::SceneObject>& o : *objectsToFree) {
        if (!o) continue;
        engine::Rigidbody* body = o->GetComponent<engine::Rigidbody>();
        // A body left from an earlier release is reused, so a repeated entry reconfigures it
        // instead of adding a second one.
        if (body == nullptr) body = &o->AddComponent<engine::Rigidbody>();
        freed_body::Configure(*body, mass, drag, angularDrag, freeObjectConstraints);
        if (useForce) {
            if (!NewForceDirectionMethod.ForceDirectionTransform) {
                engine::Log::Info("Free object missing the transform! Not adding force");
                return;
            }
            // An impulse is divided by the mass, so Configure has to set the mass first: an
            // impulse of 10 changes the speed of a body of mass 10 by 1.
            body->AddForce(NewForceDirectionMethod.Throw(forceAmount), engine::ForceMode::Impulse);
            if (addRandomTorque) AddRandomTorque(*body, torqueAmount);
        }
        if (DoNotCrashWithCar) level_objects::SetLayerRecursively(*o, level_objects::Layer("Trash"));
    }
}

void FreeTheObjects::ForceResetFreeObject() {
    if (!objectsToFree) return;
    for (std::size_t i = 0; i < objectsToFree->size(); ++i) {
        engine::SceneObject* o = (*objectsToFree)[i].Get();
        // The bounds test covers a list that has grown since Start, whose new entries have no
        // recorded pose.
        if (o == nullptr || i >= objectsToFreeOriginalPosition.size()) continue;
        // A piece that was switched off after its release comes back as well.
        o->SetActive(true);
        freed_body::RestoreAndRemove(*o, objectsToFreeOriginalPosition[i], objectsToFreeOriginalRotation[i],
                                     UseLocalPositionAsOriginal);
    }
}

REFLECT(FreeTheObjects, FIELD(objectsToFree), FIELD(addRandomTorque), FIELD(torqueAmount),
        FIELD(freeObjectConstraints), FIELD(mass), FIELD(drag), FIELD(angularDrag), FIELD(useForce),
        FIELD(forceAmount), FIELD(NewForceDirectionMethod), FIELD(UseLocalPositionAsOriginal),
        FIELD(launchWhenGameStarts), FIELD(ignoreGameState), FIELD(breakOnDeadlyOnly),
        FIELD(breakOnTrainOnly), FIELD(IgnoreCheckpoint), FIELD(DoNotCrashWithCar), METHOD(DoFreeTheObjects),
        METHOD(ForceResetFreeObject));
