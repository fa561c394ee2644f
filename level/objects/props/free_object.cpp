/*
 * Breaks a set of objects apart on a hit, clears the pieces after a delay and restores the set
 * when a checkpoint is activated. Start records the original poses that a restore needs. Trigger
 * and collision hits both lead to DoTheCollisionStuff, which sets hascollided, frees the pieces
 * through FreePiece and restarts the timer that Update counts. ForceResetFreeObject undoes these
 * changes, relying on the colliders and the trigger change noted during the break.
 */
#include "level/objects/props/free_object.h"

#include "core/catalogues/level_meta_data.h"
#include "engine/base/random.h"
#include "engine/physics/colliders.h"
#include "engine/physics/constant_force.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/level_effects.h"
#include "level/objects/object_helpers.h"
#include "level/objects/props/freed_body.h"

using engine::Vector3;

namespace {

// The train, spikes and circlesaw tags qualify in either mode; the two car tags do so only when
// onlyTrainsAndBlades is false.
bool IsBreaker(const engine::Collider& other, bool onlyTrainsAndBlades) {
    const engine::SceneObject& o = other.gameObject();
    const bool blade = o.CompareTag("Train") || o.CompareTag("spikes") || o.CompareTag("circlesaw");
    return blade || (!onlyTrainsAndBlades && (o.CompareTag("car") || o.CompareTag("chasecar")));
}

}  // namespace

// Both the switch and a transform are needed; without the transform, ThrowDirection falls back to
// the sideways throw.
bool FreeObject::ShouldUseNewForceDirectionMethod() const {
    return NewForceDirectionMethod.UseForceDirection && NewForceDirectionMethod.ForceDirectionTransform;
}

void FreeObject::Start() {
    if (LevelMetaData* meta = gameObject().GetComponentInParent<LevelMetaData>(true))
        newParent.Reset(&meta->transform());
    if (LevelController* level = LevelController::Instance()) {
        // The subscription is held in a member because the callback captures this and must not
        // outlive the object.
        checkpointSubscription_ =
            level->OnCheckpointActivated.SubscribeScoped([this] { ForceResetFreeObject(); });
    }
    if (!objectsToFree) return;
    for (const engine::Ref<engine::SceneObject>& piece : *objectsToFree) {
        const engine::Transform* t = piece ? &piece->transform() : nullptr;
        // A missing piece still gets a placeholder, so the index of a pose matches the index in
        // objectsToFree, which the reset relies on.
        objectsToFreeOriginalPosition.push_back(t == nullptr                 ? Vector3::zero()
                                                : UseLocalPositionAsOriginal ? t->LocalPosition()
                                                                             : t->Position());
        objectsToFreeOriginalRotation.push_back(t == nullptr ? engine::Quaternion::identity()
                                                             : t->Rotation());
    }
}

void FreeObject::OnTriggerEnter(engine::Collider& other) {
    if (hascollided || !objectsToFree || !IsBreaker(other, justExplodeWhenTrain)) return;
    DoTheCollisionStuff();
}

void FreeObject::ForwardedTriggerEnter(engine::Collider& other) {
    OnTriggerEnter(other);
}

// A train's contact breaks the set once, like its trigger.
void FreeObject::OnCollisionEnter(const engine::Collision& collision) {
    // Unlike the trigger, a collision has to be enabled by useCollisionBreak and accepts just the
    // Train tag.
    if (!useCollisionBreak || hascollided || collision.collider == nullptr) return;
    if (collision.collider->CompareTag("Train")) DoTheCollisionStuff();
}

// The authored direction comes first, then forceRight, which wins if both sides are set, then a
// random side: an odd draw goes right, an even one left. It is called per piece, so pieces of one
// set can fly to different sides. Throw gets 1 because FreePiece multiplies by forceAmount.
Vector3 FreeObject::ThrowDirection() const {
    if (ShouldUseNewForceDirectionMethod()) return NewForceDirectionMethod.Throw(1.0f);
    if (forceRight) return Vector3::right();
    if (forceLeft) return Vector3::left();
    return engine::Random::Range(0, 10) % 2 == 1 ? Vector3::right() : Vector3::left();
}

void FreeObject::DoTheCollisionStuff() {
    // Set before anything else so that further hits are ignored. With amIbridgerail the break ends
    // here, but Update still counts the time and clears the set.
    hascollided = true;
    if (amIbridgerail) return;
    if (engine::BoxCollider* box = GetComponent<engine::BoxCollider>(); box != nullptr && !dontForceTrigger) {
        // Remembers whether the box was solid before this hit. Without that, the reset would make
        // a box solid that was a trigger from the start.
        madeTrigger_ = !box->IsTrigger();
        box->SetIsTrigger(true);
    }
    timeSinceCollision = 0.0f;
    if (!DoNotSetFreeObjectRigidbodysettings && objectsToFree) {
        bool first = true;
        for (const engine::Ref<engine::SceneObject>& piece : *objectsToFree) {
            // Missing pieces are skipped without using up first, so the shatter sound comes with
            // the first piece that exists.
            if (!piece) continue;
            FreePiece(*piece, first);
            first = false;
        }
    }
    if (showExplosion && explosionTransform)
        level_effects::Explosion(explosionTransform->Position(), explosionScale);
    for (const engine::Ref<engine::SceneObject>& o : objectsToDestroy) {
        if (!o) continue;
        o->SetActive(false);
        if (showParticlesWhenHit) level_effects::PlankBreaks(o->transform().Position(), 1.0f, false);
    }
    bool firstDisabled = true;
    for (const engine::Ref<engine::SceneObject>& o : objectsToDisable) {
        if (!o) continue;
        // The position is taken before the object is switched off, and both effects use it.
        const Vector3 at = o->transform().Position();
        if (showRockExplosionOnDisables) level_effects::Explosion(at, 1.0f);
        if (showParticlesWhenHit) {
            level_effects::PlankBreaks(at, 1.0f, false);
            if (firstDisabled) level_effects::BoxShatterSound();
        }
        firstDisabled = false;
        o->SetActive(false);
    }
}

// Turns one piece into a falling body: collider and body first, then the settings, then the push.
// The flag first limits the shatter sound to one per break, whichever branch below plays it.
void FreeObject::FreePiece(engine::SceneObject& piece, bool first) {
    // Physics engines commonly do not support concave meshes on moving bodies, so the mesh is made
    // convex before a body is added.
    if (engine::MeshCollider* mesh = piece.GetComponent<engine::MeshCollider>()) mesh->SetConvex(true);
    engine::Rigidbody* body = piece.GetComponent<engine::Rigidbody>();
    if (body == nullptr) body = &piece.AddComponent<engine::Rigidbody>();
    // The added collider is noted so that the reset can remove it; otherwise each break would
    // leave another one on the piece.
    if (addBoxcollider) addedColliders_.emplace_back(&piece.AddComponent<engine::BoxCollider>());
    if (AddConstantForce) {
        engine::ConstantForce* push = piece.GetComponent<engine::ConstantForce>();
        if (push == nullptr) push = &piece.AddComponent<engine::ConstantForce>();
        push->force = ConstantForce;
    }
    // The settings come before the impulse, because the resulting speed depends on the mass: an
    // impulse of 1 on a mass of 2 gives 0.5 m/s.
    freed_body::Configure(*body, mass, drag, angularDrag, freeObjectConstraints);
    if (useForce) {
        body->AddForce(ThrowDirection() * forceAmount, engine::ForceMode::Impulse);
        if (addRandomTorque) AddRandomTorque(*body, torqueAmount);
    }
    if (DoNotCrashWithCar) level_objects::SetLayerRecursively(piece, level_objects::Layer("Trash"));
    if (engine::Transform* parent = newParent.Get()) piece.transform().SetParent(parent, true);
    if (showParticlesWhenHit) {
        level_effects::PlankBreaks(piece.transform().Position(), 1.0f, false);
        if (first) level_effects::BoxShatterSound();
    } else if (first && forcePlayPlankBreakSound) {
        level_effects::BoxShatterSound();
    }
}

// Runs the clearing timer between the hit and the clearing; hasdestroyedall stops it from clearing
// twice.
void FreeObject::Update() {
    if (!hascollided || hasdestroyedall) return;
    timeSinceCollision += engine::Time::deltaTime();
    if (timeSinceCollision <= timeToDestroy) return;
    if (objectsToFree) {
        for (const engine::Ref<engine::SceneObject>& piece : *objectsToFree) {
            if (!piece) continue;
            if (!isMetalFence)
                level_effects::PlankBreaks(piece->transform().Position(), explosionScale, false);
            // With donotremoveself the pieces are only switched off and this object stays, so a
            // later reset still has something to restore. Otherwise the pieces and this object are
            // destroyed, which also ends the checkpoint subscription.
            if (donotremoveself) {
                piece->SetActive(false);
            } else {
                engine::Destroy(*piece);
            }
        }
    }
    hasdestroyedall = true;
    if (!donotremoveself) engine::Destroy(gameObject());
}

// Runs at each checkpoint activation, also for a set that was not hit, so each step has to do no
// harm on an intact set: madeTrigger_ is then false and the list of added colliders is empty.
void FreeObject::ForceResetFreeObject() {
    hascollided = false;
    // The collider the hit turned into a trigger blocks again.
    if (engine::BoxCollider* box = GetComponent<engine::BoxCollider>(); box != nullptr && madeTrigger_)
        box->SetIsTrigger(false);
    madeTrigger_ = false;
    for (const engine::Ref<engine::SceneObject>& o : objectsToDisable) {
        if (o) o->SetActive(true);
    }
    for (const engine::Ref<engine::Collider>& added : addedColliders_) {
        // The reference is empty if the piece has been destroyed along with its collider. Removal
        // is immediate so that the old collider is gone before another hit can add a new one.
        if (engine::Collider* c = added.Get()) engine::DestroyImmediate(c);
    }
    addedColliders_.clear();
    if (!objectsToFree) return;
    const int defaultLayer = level_objects::Layer("Default");
    for (std::size_t i = 0; i < objectsToFree->size(); ++i) {
        engine::SceneObject* piece = (*objectsToFree)[i].Get();
        // Skips destroyed pieces, and any piece beyond the poses recorded in Start, for which
        // there is nothing to restore.
        if (piece == nullptr || i >= objectsToFreeOriginalPosition.size()) continue;
        piece->SetActive(true);
        if (AddConstantForce) {
            // The constant force is removed before the body is dealt with below, since it acts
            // through that body.
            if (engine::ConstantForce* push = piece->GetComponent<engine::ConstantForce>())
                engine::DestroyImmediate(push);
        }
        freed_body::RestoreAndRemove(*piece, objectsToFreeOriginalPosition[i],
                                     objectsToFreeOriginalRotation[i], UseLocalPositionAsOriginal);
        if (DoNotCrashWithCar) level_objects::SetLayerRecursively(*piece, defaultLayer);
    }
}

REFLECT(FreeObject, FIELD(donotremoveself), FIELD(objectsToFree), FIELD(objectsToDestroy),
        FIELD(objectsToDisable), FIELD(freeObjectConstraints), FIELD(mass), FIELD(drag), FIELD(angularDrag),
        FIELD(useForce), FIELD(forceAmount), FIELD(forceRight), FIELD(forceLeft), FIELD(addBoxcollider),
        FIELD(showExplosion), FIELD(explosionScale), FIELD(explosionTransform), FIELD(timeToDestroy),
        FIELD(amIbridgerail), FIELD(showParticlesWhenHit), FIELD(dontForceTrigger),
        FIELD(showRockExplosionOnDisables), FIELD(showRockExplosionOnDestroyables), FIELD(useCollisionBreak),
        FIELD(justExplodeWhenTrain), FIELD(forcePlayPlankBreakSound), FIELD(UseLocalPositionAsOriginal),
        FIELD(AddConstantForce), FIELD(ConstantForce), FIELD(NewForceDirectionMethod), FIELD(addRandomTorque),
        FIELD(torqueAmount), FIELD(isMetalFence), FIELD(DoNotSetFreeObjectRigidbodysettings),
        FIELD(DoNotCrashWithCar), METHOD(ForceResetFreeObject), METHOD(DoTheCollisionStuff));
