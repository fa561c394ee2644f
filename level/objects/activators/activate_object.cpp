/*
 * Switches objects on and off, either when a collider enters a trigger or on a repeating timer.
 * For the trigger, Start puts the target in the opposite of its activated state and records its
 * pose. An entry then reaches DoActivationStuff at once, or through a flag that Update acts on
 * when the run is under way. OnCheckpoint goes back to what Start set up, so that a later entry
 * can play the whole effect again. The timer has one clock, which restarts at each change of
 * phase.
 */
#include "level/objects/activators/activate_object.h"

#include <cmath>

#include "bike/bike_controller.h"
#include "engine/anim/animator.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/object_helpers.h"

namespace {

constexpr int kTrainLayer = 7;

const BikeController* PlayerBike() {
    const LevelController* level = LevelController::Instance();
    return level != nullptr ? level->PlayerBike() : nullptr;
}

}  // namespace

void ActivateObject::Start() {
    if (engine::SceneObject* object = activeObject.Get()) {
        // The waiting state is the opposite of the activated one: with activateOrNot true the
        // object is hidden here and shown on activation, with false it stays visible until then.
        object->SetActive(!activateOrNot);
        originalPos = object->transform().Position();
        originalRot = object->transform().Rotation();
        theAnimator.Reset(GetComponent<engine::Animator>());
        if (engine::Animator* animator = theAnimator.Get()) animator->SetEnabled(false);
        if (!ignoreCheckpoint) {
            if (LevelController* level = LevelController::Instance())
                checkpointSubscription_ =
                    level->OnCheckpointActivated.SubscribeScoped([this] { OnCheckpoint(); });
        }
        // The size is compared, so -0.5 counts and sends the bodies against the bike's motion,
        // while 0.0005 does not. With the list left empty, DoActivationStuff skips the velocity
        // step.
        if (std::abs(InheritVelocityFromPlayerPercent) >= 0.001f) {
            for (engine::Rigidbody* rb : object->GetComponentsInChildren<engine::Rigidbody>(true))
                RigidbodiesInChildren.emplace_back(rb);
        }
    }
    // Set even when there is no target; until then OnDisable leaves the object as it was authored.
    isSetUp_ = true;
}

void ActivateObject::OnTriggerEnter(engine::Collider& other) {
    const LevelController* level = LevelController::Instance();
    const bool isBike = level_objects::IsOnLayer(other, "Bike");
    if (level != nullptr && level->GameState() == GameState::NotStarted && activeObject && isBike) {
        // The entry is only remembered here, and Update carries it out in the first frame that
        // finds the run in the Running state.
        doDelayedActivation = true;
        return;
    }
    bool activate = false;
    if (activateOnlyOnTrain) {
        activate = other.gameObject().layer() == kTrainLayer;
    } else {
        activate = (activeObject && isBike) || activateOnAnyTrigger;
    }
    // Only an entry that switches the object now supersedes a pending start-of-run activation; anything
    // else passing through (a prop, a piece of scenery) leaves it pending.
    if (!activate) return;
    // Cleared before the activation, or Update would run the same one a second time once the run
    // starts.
    doDelayedActivation = false;
    DoActivationStuff();
}

void ActivateObject::Update() {
    const LevelController* level = LevelController::Instance();
    if (doDelayedActivation && level != nullptr && level->GameState() == GameState::Running) {
        doDelayedActivation = false;
        DoActivationStuff();
    }
}

// May run several times in one life: SetActive is simply repeated, while the animation and the
// velocity each wait for OnCheckpoint before they are given again.
void ActivateObject::DoActivationStuff() {
    engine::SceneObject* object = activeObject.Get();
    if (object == nullptr) return;
    const BikeController* bike = PlayerBike();
    if (AdjustEffectSpeedUsingPlayerSpeed && bike != nullptr) {
        // Set before the object is activated, so that particles emitted on activation already have
        // this speed. A bike speed of 20 gives a start speed between 16 and 24.
        if (engine::ParticleSystem* effect = object->GetComponent<engine::ParticleSystem>())
            effect->main.startSpeed = engine::Random::Range(0.8f, 1.2f) * bike->GetPlayerCurrentSpeed();
    }
    object->SetActive(activateOrNot);
    // A disabled animator is the sign that the animation has not been started since Start or the
    // last checkpoint, so a second entry does not restart it.
    if (engine::Animator* animator = theAnimator.Get(); animator != nullptr && !animator->enabled()) {
        animator->SetEnabled(true);
        animator->Play(theAnimationName, -1, 0.0f);
    }
    if (!hasGivenVelocity && !RigidbodiesInChildren.empty()) {
        // With a share of 0.5 and the bike moving at 20, each body gets 10 in the bike's
        // direction. Without a bike the bodies are set to zero velocity, and that still uses up
        // the hand-over.
        const engine::Vector3 velocity =
            (bike != nullptr ? bike->GetPlayerVelocityVector() : engine::Vector3::zero()) *
            InheritVelocityFromPlayerPercent;
        for (const engine::Ref<engine::Rigidbody>& rb : RigidbodiesInChildren) {
            if (engine::Rigidbody* body = rb.Get()) body->SetVelocity(velocity);
        }
        hasGivenVelocity = true;
    }
}

void ActivateObject::OnTriggerExit(engine::Collider& other) {
    if (!DeactivateAfterExiting || !level_objects::IsOnLayer(other, "Bike")) return;
    if (engine::SceneObject* object = activeObject.Get()) object->SetActive(false);
}

void ActivateObject::OnDisable() {
    // Disabling this component returns the object to its waiting state, but only after Start has
    // established one.
    if (!isSetUp_) return;
    if (engine::SceneObject* object = activeObject.Get()) object->SetActive(!activateOrNot);
}

void ActivateObject::OnCheckpoint() {
    if (engine::Animator* animator = theAnimator.Get()) {
        animator->StopPlayback();
        // Must be disabled again, since DoActivationStuff plays the animation only from a disabled
        // animator.
        animator->SetEnabled(false);
    }
    if (engine::SceneObject* object = activeObject.Get()) {
        object->SetActive(!activateOrNot);
        object->transform().SetPositionAndRotation(originalPos, originalRot);
    }
    hasGivenVelocity = false;
}

void ActivateObjectTimer::Start() {
    timer = 0.0f;
    // The authored value is the first phase, and it lasts through the start delay as well.
    setActiveObjects(areObjectsEnabled);
}

void ActivateObjectTimer::Update() {
    timer += engine::Time::deltaTime();
    if (!startDelayOver) {
        // The clock restarts when the delay ends, so the first phase gets its full time on top.
        // Starting on, with startDelay 2 and timeOn 1, the objects go off just after 3 seconds.
        if (timer > startDelay) {
            timer = 0.0f;
            startDelayOver = true;
        }
        return;
    }
    checkObjectState();
}

void ActivateObjectTimer::checkObjectState() {
    // At most one change per call: the else matters because setActiveObjects has just flipped the
    // flag that the second test reads. With frames of 0.3 s and timeOn 1, the change comes at 1.2
    // s.
    if (areObjectsEnabled && timer > timeOn) {
        setActiveObjects(false);
        timer = 0.0f;
    } else if (!areObjectsEnabled && timer > timeOff) {
        setActiveObjects(true);
        timer = 0.0f;
    }
}

void ActivateObjectTimer::setActiveObjects(bool enabled) {
    // The flag is stored along with the switch because checkObjectState uses it to choose between
    // timeOn and timeOff.
    areObjectsEnabled = enabled;
    for (const engine::Ref<engine::SceneObject>& o : activeObjects) {
        if (o) o->SetActive(enabled);
    }
}

REFLECT(ActivateObject, FIELD(activeObject), FIELD(theAnimationName), FIELD(ignoreCheckpoint),
        FIELD(activateOrNot), FIELD(activateOnlyOnTrain), FIELD(activateOnAnyTrigger),
        FIELD(InheritVelocityFromPlayerPercent), FIELD(AdjustEffectSpeedUsingPlayerSpeed),
        FIELD(DeactivateAfterExiting), METHOD(DoActivationStuff), METHOD(OnCheckpoint));
REFLECT(ActivateObjectTimer, FIELD(activeObjects), FIELD(areObjectsEnabled), FIELD(timeOn), FIELD(timeOff),
        FIELD(startDelay), METHOD(checkObjectState));
REFLECT(DisableColliderTemporarily, FIELD(disableCollider), FIELD(disableThis));
