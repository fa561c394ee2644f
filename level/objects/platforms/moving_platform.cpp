// MovingPlatform: set-up, validation, triggers and the reset. The motion itself is in
// moving_platform_motion.cpp.
#include "level/objects/platforms/moving_platform.h"

#include <cmath>

#include "engine/audio/audio_field_traits.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/object.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/level_controller.h"
#include "level/objects/level_effects.h"
#include "level/objects/object_helpers.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr int kTrainLayer = 7;

// Empty passes because the per-entry arrays are optional; SetUp and InitializeValues have a
// fallback for each.
template <class T>
bool SizeMatches(const std::vector<T>& array, std::size_t entries) {
    return array.empty() || array.size() == entries;
}

}  // namespace

// Returns the first problem found. A set StartTransform makes a single platform, whose arrays are
// not looked at and whose TimePeriod must be above 0 even if TimePeriodArray is filled.
// DelayedStartTimeArray may be of any length, since a missing delay counts as 0.
std::string MovingPlatform::ValidationError() const {
    const bool single = static_cast<bool>(StartTransform);
    const std::size_t entries = single ? 1 : StartTransformArray.size();
    if (entries == 0) return "nothing to move (no StartTransform or StartTransformArray)";
    if (!single) {
        for (const auto& t : StartTransformArray) {
            if (!t) return "an entry of StartTransformArray is empty";
        }
        if (!SizeMatches(EndTransformArray, entries)) return "EndTransformArray does not match the entries";
        if (!SizeMatches(OffsetArray, entries)) return "OffsetArray does not match the entries";
        if (!SizeMatches(TimePeriodArray, entries)) return "TimePeriodArray does not match the entries";
        if (!ForceDirectionTransformArray.empty() &&
            (ForceDirectionTransformArray.size() != entries || ForceAfterFinishArray.size() != entries)) {
            return "ForceDirectionTransformArray and ForceAfterFinishArray do not match the entries";
        }
    }
    if (!single && !TimePeriodArray.empty()) {
        for (const float t : TimePeriodArray) {
            // Written as a negated comparison so that NaN is refused too.
            if (!(t > 0.0f)) return "a TimePeriodArray value is not above 0";
        }
    } else if (!(TimePeriod > 0.0f)) {
        return "TimePeriod is not above 0";
    }
    return {};
}

void MovingPlatform::Start() {
    // A refusal returns before SetUp, so there are no entries and areStartValueSet stays false,
    // which keeps triggers and resets out.
    if (const std::string error = ValidationError(); !error.empty()) {
        engine::Log::Error("Moving platform '" + name() + "' refused: " + error);
        isRefused_ = true;
        return;
    }
    if (StartTransform && !StartTransformArray.empty()) {
        engine::Log::Warning("Moving platform '" + name() + "' has both StartTransform and arrays; " +
                             "the arrays are left alone");
    }
    SetUp();
}

void MovingPlatform::SetUp() {
    entries_.clear();
    shouldGiveForce = static_cast<bool>(ForceDirectionTransform) || !ForceDirectionTransformArray.empty();
    if (StartTransform) {
        RecordEntry(*StartTransform, EndTransform.Get(), ForceDirectionTransform.Get(), ForceAfterFinish);
    } else {
        for (std::size_t i = 0; i < StartTransformArray.size(); ++i) {
            // A missing end marker becomes null, and RecordEntry then takes the start pose as the
            // target, which makes the entry a spinning one.
            engine::Transform* end = i < EndTransformArray.size() ? EndTransformArray[i].Get() : nullptr;
            engine::Transform* direction =
                i < ForceDirectionTransformArray.size() ? ForceDirectionTransformArray[i].Get() : nullptr;
            const float force = i < ForceAfterFinishArray.size() ? ForceAfterFinishArray[i] : 0.0f;
            RecordEntry(*StartTransformArray[i], end, direction, force);
        }
    }
    if (ShouldUsePhysics) {
        for (Entry& entry : entries_)
            MakePhysicsBody(entry);
    }
    // Decides how InitializeValues fills the statuses, so it has to be set before that call. A
    // single platform uses TimePeriod even when the array is filled.
    isUsingCustomTimes = !TimePeriodArray.empty() && !StartTransform;

    if (LevelController* level = LevelController::Instance()) {
        // Held in members because both handlers capture this and must not outlive the platform.
        checkpointSubscription_ = level->OnCheckpointActivated.SubscribeScoped([this] { OnCheckpoint(); });
        gameStartedSubscription_ = level->OnGameStarted.SubscribeScoped([this] { OnGameStarted(); });
    }

    engine::AudioSource& clip = level_effects::CreateAudioSource(gameObject(), nullptr, false, true);
    clip.volume = Volume;
    clip.maxDistance = MaxDistance;
    clipSource.Reset(&clip);
    if (MovingClip) {
        engine::AudioSource& loop = level_effects::CreateAudioSource(gameObject(), MovingClip, true, true);
        loop.volume = Volume;
        loop.maxDistance = MaxDistance;
        // Stopped before InitializeValues, which may call PlayStartSound, so that this cannot cut
        // off a sound begun there.
        loop.Stop();
        loopSource.Reset(&loop);
    }
    InitializeValues();
    // Set last: from here on triggers and ResetToStart are accepted, and they rely on the entries
    // and sources made above.
    areStartValueSet = true;
}

void MovingPlatform::RecordEntry(engine::Transform& platform, engine::Transform* end,
                                 engine::Transform* forceDirection, float force) {
    // Turned off on every body below the platform; if MakePhysicsBody runs later, the new body it
    // adds has interpolation on.
    for (engine::Rigidbody* rb : platform.gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
        rb->SetInterpolation(engine::RigidbodyInterpolation::None);
    Entry e;
    e.platform.Reset(&platform);
    e.origPosition = platform.LocalPosition();
    e.origRotation = platform.LocalRotation();
    e.origScale = platform.LocalScale();
    // The marker's local values are taken as the object's target local values.
    e.targetPosition = end != nullptr ? end->LocalPosition() : e.origPosition;
    e.targetRotation = end != nullptr ? end->LocalRotation() : e.origRotation;
    e.targetScale = end != nullptr ? end->LocalScale() : e.origScale;
    // World poses are copied beside the local ones. The entry holds copies and no reference to the
    // end marker, so moving the marker later does not alter them.
    e.origGlobalPosition = platform.Position();
    e.origGlobalRotation = platform.Rotation();
    e.targetGlobalPosition = end != nullptr ? end->Position() : e.origGlobalPosition;
    e.targetGlobalRotation = end != nullptr ? end->Rotation() : e.origGlobalRotation;
    e.forceDirection.Reset(forceDirection);
    e.force = force;
    entries_.push_back(std::move(e));
}

void MovingPlatform::MakePhysicsBody(Entry& entry) {
    engine::SceneObject& object = entry.platform->gameObject();
    level_objects::SetLayerRecursively(object, PhysicsMovingPlatformLayer);
    // The old bodies go at once, not at the end of the frame, because an object can hold only one
    // Rigidbody and the new one is added next. A single body then carries all the colliders below.
    for (engine::Rigidbody* rb : object.GetComponentsInChildren<engine::Rigidbody>(false))
        engine::DestroyImmediate(rb);
    engine::Rigidbody& rb = object.AddComponent<engine::Rigidbody>();
    // Kinematic holds the platform still until StartMoving releases it; without gravity it does
    // not sink once released.
    rb.SetIsKinematic(true);
    rb.SetUseGravity(false);
    rb.SetInterpolation(engine::RigidbodyInterpolation::Interpolate);
    rb.SetCollisionDetectionMode(engine::CollisionDetectionMode::Continuous);
    rb.SetMass(kPhysicsBodyMass);
    entry.rigidbody.Reset(&rb);
}

// Puts the platform back to its state before any trigger; SetUp and ResetToStart both use it.
// Clearing isIn means that a bike still inside counts as outside until its next enter.
// delayedTrigger and lastTime are left alone, so a start waiting for the game and the pause
// between triggers both survive a reset.
void MovingPlatform::InitializeValues() {
    isIn = delayedExit = delayedEnter = sfxStarted = sfxEnded = isReversing = false;
    isTriggered = isAnimating = StartImmediately;
    if (StartImmediately) PlayStartSound();
    for (Entry& e : entries_) {
        if (engine::Transform* t = e.platform.Get()) {
            t->SetLocalPositionAndRotation(e.origPosition, e.origRotation);
            t->SetLocalScale(e.origScale);
        }
    }
    timer = 0.0f;
    // Any of the three gives each entry its own status. Otherwise all entries share status01, and
    // the first entry alone decides whether they spin.
    useStatusArray = isUsingCustomTimes || RandomOffset || !OffsetArray.empty();
    if (!useStatusArray) {
        status01 = Offset01;
        isRotating = !entries_.empty() && IsSpinning(entries_[0]);
    } else {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = entries_[i];
            e.isAnimating = StartImmediately;
            e.isReversing = false;
            e.isRotating = IsSpinning(e);
            // Own travel times win over both kinds of offset, so these entries begin at 0. A delay
            // of 0.5 s holds an entry back even with StartImmediately; one under 0.001 s counts as
            // none.
            if (isUsingCustomTimes) {
                e.status01 = 0.0f;
                e.timeDelay = i < DelayedStartTimeArray.size() ? DelayedStartTimeArray[i] : 0.0f;
                if (e.timeDelay >= 0.001f) e.isAnimating = false;
            } else if (RandomOffset) {
                // Drawn again at each reset, so the entries start from new places after a
                // checkpoint.
                e.status01 = engine::Random::Range(0.0f, 1.0f);
            } else {
                // In this branch OffsetArray cannot be empty, and ValidationError has matched its
                // size to the entries; a single platform reads only index 0.
                e.status01 = OffsetArray[i];
            }
        }
    }
    if (ShouldUsePhysics) {
        for (Entry& e : entries_) {
            if (engine::Rigidbody* rb = e.rigidbody.Get()) {
                // Clears the motion the body picked up while released, then holds it again until
                // the next StartMoving.
                rb->SetVelocity(Vector3::zero());
                rb->SetAngularVelocity(Vector3::zero());
                rb->SetIsKinematic(true);
            }
        }
        _isPhysicsPlatformFinalized = false;
    }
}

// True when the end pose equals the start pose, each component compared by itself. An end marker
// 0.005 off in x still counts as the same place, while 0.02 makes the entry travel.
bool MovingPlatform::IsSpinning(const Entry& e) const {
    const Vector3 dp = e.targetPosition - e.origPosition;
    const Vector3 ds = e.targetScale - e.origScale;
    const Quaternion a = e.origRotation;
    const Quaternion b = e.targetRotation;
    const bool samePosition = std::abs(dp.x) < 0.01f && std::abs(dp.y) < 0.01f && std::abs(dp.z) < 0.01f;
    const bool sameRotation = std::abs(a.x - b.x) < 0.001f && std::abs(a.y - b.y) < 0.001f &&
                              std::abs(a.z - b.z) < 0.001f && std::abs(a.w - b.w) < 0.001f;
    const bool sameScale = std::abs(ds.x) < 0.1f && std::abs(ds.y) < 0.1f && std::abs(ds.z) < 0.1f;
    return samePosition && sameRotation && sameScale;
}

bool MovingPlatform::IsTrigger(const engine::Collider& other) const {
    return LevelController::IsPlayer(other) || other.CompareTag("movetrigger") ||
           (ShouldBeTriggeredByTrain && other.gameObject().layer() == kTrainLayer);
}

// Changes state, so ask once per decision. An accepted call restarts the one-second pause; a
// refused one does not prolong it. Entries and exits share the stamp: after an enter accepted at
// 10 s, an exit at 10.4 s is too soon and one at 11 s passes.
bool MovingPlatform::IsTooSoon() {
    const float now = engine::Time::time();
    if (now - lastTime < tooSoonTime) return true;
    lastTime = now;
    return false;
}

// The three-way choice of an entry or a manual trigger.
void MovingPlatform::TriggerStart() {
    const LevelController* level = LevelController::Instance();
    // Tested before IsTooSoon so that a trigger before the game runs does not use up the pause.
    // OnGameStarted picks the flag up.
    if (level == nullptr || level->GameState() != GameState::Running) {
        delayedTrigger = true;
    } else if (IsTooSoon()) {
        delayedEnter = true;
    } else {
        StartMoving();
    }
}

void MovingPlatform::StartMoving() {
    PlayStartSound();
    isAnimating = true;
    isReversing = false;
    // Entries with their own times are left out, as each has a start delay to keep.
    if (useStatusArray && !isUsingCustomTimes) {
        for (Entry& e : entries_) {
            e.isAnimating = true;
            e.isReversing = false;
        }
    }
    // Velocity moves only a body that is not kinematic, so the bodies are released here.
    if (ShouldUsePhysics) {
        for (Entry& e : entries_) {
            if (engine::Rigidbody* rb = e.rigidbody.Get()) rb->SetIsKinematic(false);
        }
    }
}

void MovingPlatform::Reverse() {
    isAnimating = true;
    isReversing = true;
    if (useStatusArray) {
        for (Entry& e : entries_) {
            // An entry at 0 is already at its start and has no way back. The others turn round
            // from where they are, since no status is changed here.
            if (e.status01 <= 0.0f) continue;
            e.isAnimating = true;
            e.isReversing = true;
        }
    }
}

void MovingPlatform::OnTriggerEnter(engine::Collider& other) {
    // isIn lets one enter through until an exit or a reset, so further colliders of the same bike
    // do not start the platform again.
    if (isRefused_ || !areStartValueSet || isIn || !IsTrigger(other)) return;
    isTriggered = isIn = true;
    TriggerStart();
}

void MovingPlatform::OnTriggerExit(engine::Collider& other) {
    // areStartValueSet needs no test here, since isIn becomes true only after it. An exit
    // following a reset is ignored because isIn was cleared.
    if (isRefused_ || !isIn || !IsTrigger(other)) return;
    // Withdraws a start still waiting out the pause.
    delayedEnter = false;
    isIn = false;
    if (!ReverseAfterExiting) return;
    if (IsTooSoon()) {
        delayedExit = true;
    } else {
        Reverse();
    }
}

// Leaves isIn alone, so a bike can still enter afterwards. The call obeys the same waits as an
// enter.
void MovingPlatform::TriggerManually() {
    if (isRefused_ || !areStartValueSet) return;
    isTriggered = true;
    TriggerStart();
}

void MovingPlatform::ResetToStart() {
    if (!areStartValueSet) return;
    // The loop stops first, since InitializeValues may start sounds again with StartImmediately.
    if (engine::AudioSource* loop = loopSource.Get()) loop->Stop();
    InitializeValues();
}

void MovingPlatform::OnCheckpoint() {
    ResetToStart();
}

void MovingPlatform::OnGameStarted() {
    // Without a waiting trigger the start of the game changes nothing; clearing the flag makes one
    // trigger count once.
    if (!delayedTrigger) return;
    delayedTrigger = false;
    isAnimating = true;
    isReversing = false;
    if (useStatusArray && !isUsingCustomTimes) {
        for (Entry& e : entries_) {
            e.isAnimating = true;
            e.isReversing = false;
        }
    }
}

// With a shared status the index is ignored, even one out of range; with statuses per entry a bad
// index gives 0.
float MovingPlatform::Status(int entry) const {
    if (!useStatusArray) return status01;
    return entry >= 0 && entry < EntryCount() ? entries_[static_cast<std::size_t>(entry)].status01 : 0.0f;
}

// Also null for a transform platform, since only MakePhysicsBody fills in the body.
engine::Rigidbody* MovingPlatform::Body(int entry) const {
    return entry >= 0 && entry < EntryCount() ? entries_[static_cast<std::size_t>(entry)].rigidbody.Get()
                                              : nullptr;
}

REFLECT(MovingPlatform, FIELD(StartTransform), FIELD(EndTransform), FIELD(ForceDirectionTransform),
        FIELD(StartTransformArray), FIELD(EndTransformArray), FIELD(ForceDirectionTransformArray),
        FIELD(OffsetArray), FIELD(DelayedStartTimeArray), FIELD(TimePeriodArray),
        FIELD(ForceAfterFinishArray), FIELD(IsLooping), FIELD(IsLoopingFromBeginning),
        FIELD(ReverseAfterExiting), FIELD(StartImmediately), FIELD(TimePeriod), FIELD(ForceAfterFinish),
        FIELD(RotatingAxis), FIELD(ShouldEaseRotation), FIELD(ShouldUsePhysics), FIELD(Easing),
        FIELD(EasingBackward), FIELD(EasingArray), FIELD(EasingBackwardArray), FIELD(StartClip),
        FIELD(EndClip), FIELD(MovingClip), FIELD(EndClips), FIELD(Volume), FIELD(MaxDistance),
        FIELD(RandomOffset), FIELD(ShouldBeTriggeredByTrain), FIELD(Offset01), METHOD(TriggerManually),
        METHOD(ResetToStart));
