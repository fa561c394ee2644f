// MovingPlatform: advancing the statuses, applying the poses, the sounds and the fling.
#include <algorithm>
#include <cmath>

#include "bike/bike_controller.h"
#include "engine/audio/audio_source.h"
#include "engine/base/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/time.h"
#include "engine/scene/transform.h"
#include "level/objects/object_helpers.h"
#include "level/objects/platforms/moving_platform.h"
#include "level/objects/platforms/parent_bike_zone.h"

using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;

// The tolerance is per component, so an axis such as (0.05, 0, 0) counts as unset while (0, 0.1,
// 0) does not.
bool NearlyZero(Vector3 v) {
    return std::abs(v.x) < 0.1f && std::abs(v.y) < 0.1f && std::abs(v.z) < 0.1f;
}

}  // namespace

// Update and FixedUpdate split the work by ShouldUsePhysics, so a platform advances in one of them
// and not twice. Physics platforms need the fixed step because DrivePhysicsBody divides by that
// same step.
void MovingPlatform::Update() {
    if (!isRefused_ && areStartValueSet && !ShouldUsePhysics) UpdatePlatform(engine::Time::deltaTime());
}

void MovingPlatform::FixedUpdate() {
    if (!isRefused_ && areStartValueSet && ShouldUsePhysics) UpdatePlatform(engine::Time::fixedDeltaTime());
}

// Pending requests are handled before the motion, so whatever Reverse or StartMoving changes is
// already seen by the animation check below. While an exit is pending, a pending entry is not
// looked at.
void MovingPlatform::UpdatePlatform(float dt) {
    if (!isTriggered) return;
    const float now = engine::Time::time();
    if (delayedExit) {
        // With lastTime 10 and tooSoonTime 0.5, the request is carried out on the first step at or
        // after 10.5 s.
        if (now - lastTime >= tooSoonTime) {
            delayedExit = false;
            Reverse();
        }
    } else if (delayedEnter && now - lastTime >= tooSoonTime) {
        delayedEnter = false;
        StartMoving();
    }
    // AdvanceStatuses may clear isAnimating, yet ApplyPoses still runs in the same step, so the
    // end pose is applied. A physics platform is then finalized on a later step, once its bodies
    // have had a step to travel there.
    if (isAnimating) {
        AdvanceStatuses(dt);
        ApplyPoses();
    } else if (ShouldUsePhysics && !_isPhysicsPlatformFinalized) {
        FinalizePhysicsPlatform();
    }
}

void MovingPlatform::AdvanceStatuses(float dt) {
    if (!useStatusArray) {
        // One status is shared by all the entries here. Advance writes through a const Motion, so
        // its status, reversing and running members must refer to the fields passed in. The -1
        // means there is no end clip per entry.
        Advance({status01, isReversing, isAnimating, isRotating, TimePeriod, ForceAfterFinish,
                 ForceDirectionTransform.Get(), -1},
                dt);
        return;
    }
    if (isUsingCustomTimes) timer += dt;
    bool anyRunning = false;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        // An entry starts once the shared timer has passed its own delay. The status test keeps
        // one that has already arrived at 1 from being started again, as the timer stays past the
        // delay.
        if (isUsingCustomTimes && !e.isAnimating && timer > e.timeDelay && e.status01 < 0.1f) {
            e.isAnimating = true;
            PlayStartSound();
        }
        // An entry resting at an end is left alone, so its end handling runs once per arrival.
        if (!e.isAnimating) continue;
        // With custom times, TimePeriodArray must hold a period for each entry, as it is indexed
        // by entry.
        const float period = isUsingCustomTimes ? TimePeriodArray[i] : TimePeriod;
        Advance({e.status01, e.isReversing, e.isAnimating, e.isRotating, period, e.force,
                 e.forceDirection.Get(), isUsingCustomTimes ? static_cast<int>(i) : -1},
                dt);
        anyRunning = anyRunning || e.isAnimating;
    }
    // Per-entry statuses all at rest: the platform has arrived (the custom times may still start one).
    if (!isUsingCustomTimes && !anyRunning) isAnimating = false;
}

// Moves one status by dt / period, so the period is the time of a full travel and must not be
// zero: period 4 and dt 0.02 give 0.005 per step. Returns true on the step in which a motion that
// does not loop stops at an end.
bool MovingPlatform::Advance(const Motion& m, float dt) {
    m.status += dt * (m.reversing ? -1.0f : 1.0f) / m.period;
    if (IsLooping) {
        // The overshoot is mirrored instead of cut, which keeps the timing even: -0.02 becomes
        // 0.02, now going forward.
        if (m.status < 0.0f) {
            m.status = -m.status;
            m.reversing = !m.reversing;
        } else if (m.status > 1.0f) {
            // A spin or a loop from the beginning wraps and keeps its direction, 1.03 becoming
            // 0.03. Other loops turn round, 1.03 becoming 0.97.
            if (m.spinning || IsLoopingFromBeginning) {
                m.status -= 1.0f;
            } else {
                m.status = 2.0f - m.status;
                m.reversing = !m.reversing;
            }
        }
        // A loop leaves running untouched, so it reaches neither the end sound nor the fling
        // below.
        return false;
    }
    // The test is strict, so a status of exactly 1 keeps running for another step. The fling
    // belongs to this end; the return to 0 below gives none.
    if (m.status > 1.0f) {
        m.status = 1.0f;
        m.running = false;
        PlayEndSound(m.endClipIndex);
        if (shouldGiveForce) GiveForce(m.force, m.forceDirection);
        return true;
    }
    if (m.status < 0.0f) {
        m.status = 0.0f;
        m.running = false;
        PlayEndSound(m.endClipIndex);
        return true;
    }
    return false;
}

// The arrays may be shorter than the entry list: an entry without its own curve uses the shared
// one for its direction.
engine::EaseType MovingPlatform::Curve(int index, bool reversing) const {
    const auto i = static_cast<std::size_t>(index);
    if (reversing) return i < EasingBackwardArray.size() ? EasingBackwardArray[i] : EasingBackward;
    return i < EasingArray.size() ? EasingArray[i] : Easing;
}

Vector3 MovingPlatform::Axis(int index) const {
    const auto i = static_cast<std::size_t>(index);
    if (i >= RotatingAxis.size() || NearlyZero(RotatingAxis[i])) return Vector3::forward();
    return RotatingAxis[i];
}

void MovingPlatform::ApplyPoses() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (useStatusArray) {
            ApplyPose(e, static_cast<int>(i), e.status01, e.isReversing, e.isRotating);
        } else {
            ApplyPose(e, static_cast<int>(i), status01, isReversing, isRotating);
        }
    }
}

void MovingPlatform::ApplyPose(Entry& e, int index, float s, bool reversing, bool spinning) {
    engine::Transform* t = e.platform.Get();
    if (t == nullptr) return;
    // The curve depends on the direction of travel, so the way back may be eased differently over
    // the same status range.
    const float eased = engine::Ease01(Curve(index, reversing), s);
    if (spinning) {
        // A full status range is one turn in the negative sense: s = 0.25 without easing gives -90
        // degrees.
        const float angle = -360.0f * (ShouldEaseRotation ? eased : s);
        // The axis is scaled, not normalized, and used as Euler angles: (0, 0, 1) at -90 becomes
        // (0, 0, -90), while an axis of half that length would turn half as far.
        const Vector3 axis = Axis(index) * angle;
        const Quaternion turn = Quaternion::Euler(axis.x, axis.y, axis.z);
        if (ShouldUsePhysics) {
            DrivePhysicsBody(e, e.origGlobalPosition, turn * e.origGlobalRotation);
        } else {
            t->SetLocalRotation(turn * e.origRotation);
        }
        return;
    }
    // Curves that overshoot are cut off here, an eased 1.1 becoming 1, so the pose stays between
    // its two ends. The spin above is not clamped.
    const float h = std::clamp(eased, 0.0f, 1.0f);
    // Scale is set on the transform in both modes, since the velocities given to a body carry
    // position and rotation only.
    t->SetLocalScale(e.origScale + (e.targetScale - e.origScale) * h);
    if (ShouldUsePhysics) {
        DrivePhysicsBody(e, e.origGlobalPosition + (e.targetGlobalPosition - e.origGlobalPosition) * h,
                         Quaternion::Lerp(e.origGlobalRotation, e.targetGlobalRotation, h));
    } else {
        t->SetLocalPositionAndRotation(e.origPosition + (e.targetPosition - e.origPosition) * h,
                                       Quaternion::Lerp(e.origRotation, e.targetRotation, h));
    }
}

// The body gets the velocities that take it to the pose in one physics step.
void MovingPlatform::DrivePhysicsBody(Entry& e, Vector3 position, Quaternion rotation) {
    engine::Rigidbody* rb = e.rigidbody.Get();
    if (rb == nullptr) return;
    const float dt = engine::Time::fixedDeltaTime();
    // A body 0.1 m from its pose with a step of 0.02 s gets 5 m/s. Measuring from the body's
    // actual position keeps errors of earlier steps from adding up.
    rb->SetVelocity((position - rb->Position()) / dt);
    float angle = 0.0f;
    Vector3 axis;
    (rotation * Quaternion::Inverse(rb->Rotation())).ToAngleAxis(angle, axis);
    // Takes the shorter way round: 350 degrees becomes -10.
    if (angle > 180.0f) angle -= 360.0f;
    const Vector3 spin = axis * (angle * kRadiansPerDegree / dt);
    // A rotation difference of almost nothing may have no usable axis. A result that is not finite
    // is dropped, and the body keeps its previous angular velocity.
    if (std::isfinite(spin.x) && std::isfinite(spin.y) && std::isfinite(spin.z)) rb->SetAngularVelocity(spin);
}

// Stopped: the bodies hold still exactly where the travel ended (its end, or its start after a way back).
void MovingPlatform::FinalizePhysicsPlatform() {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        engine::Rigidbody* rb = e.rigidbody.Get();
        if (rb == nullptr) continue;
        rb->SetIsKinematic(true);
        const float s = useStatusArray ? e.status01 : status01;
        // Advance sets the status to exactly 0 on arrival at the start, so anything above 0 is
        // taken as the far end.
        const bool atStart = s <= 0.0f;
        const bool spinning = useStatusArray ? e.isRotating : isRotating;
        // A spinning body is made kinematic but not moved, because the stored targets are ends of
        // a travel, not of a turn.
        if (spinning) continue;
        rb->SetPosition(atStart ? e.origGlobalPosition : e.targetGlobalPosition);
        rb->SetRotation(atStart ? e.origGlobalRotation : e.targetGlobalRotation);
        if (engine::Transform* t = e.platform.Get())
            t->SetPositionAndRotation(rb->Position(), rb->Rotation());
    }
    _isPhysicsPlatformFinalized = true;
}

// The latch lets one start sound through until sfxStarted is cleared, even when several entries
// with custom times start one after another.
void MovingPlatform::PlayStartSound() {
    if (sfxStarted) return;
    sfxStarted = true;
    if (engine::AudioSource* clip = clipSource.Get(); clip != nullptr && StartClip)
        clip->PlayOneShot(StartClip);
    if (engine::AudioSource* loop = loopSource.Get()) loop->Play();
}

// A shared arrival (index -1) is silent once sfxEnded is set, while an arrival with an index
// passes, so entries with custom times can each sound. EndClip takes precedence over the clip of
// the entry.
void MovingPlatform::PlayEndSound(int index) {
    if (index < 0 && sfxEnded) return;
    sfxEnded = true;
    // The loop is stopped before the clip source is checked, so it ends even on a platform without
    // one.
    if (engine::AudioSource* loop = loopSource.Get()) loop->Stop();
    engine::AudioSource* clip = clipSource.Get();
    if (clip == nullptr) return;
    if (EndClip) {
        clip->PlayOneShot(EndClip);
    } else if (index >= 0 && static_cast<std::size_t>(index) < EndClips.size() &&
               EndClips[static_cast<std::size_t>(index)]) {
        clip->PlayOneShot(EndClips[static_cast<std::size_t>(index)]);
    }
}

void MovingPlatform::GiveForce(float forceAmount, engine::Transform* forceDirection) {
    ParentBikeZone* zone = gameObject().GetComponentInChildren<ParentBikeZone>(false);
    if (zone == nullptr) {
        engine::Log::Error("No ParentBikeZone found in children (" + name() + ")");
        return;
    }
    if (!zone->IsBikeInside() || forceDirection == nullptr) return;
    // The release waits a frame, which leaves InsideBike set for the acceleration on the next
    // line.
    StartRoutine(UnparentNextFrame(engine::Ref<ParentBikeZone>(zone)));
    level_objects::AddBikeAcceleration(*zone->InsideBike, forceDirection->Forward() * forceAmount);
}

// The reference is taken by value so that it lives in the coroutine across the wait; it is checked
// again afterwards because the zone may be gone by then.
engine::Routine MovingPlatform::UnparentNextFrame(engine::Ref<ParentBikeZone> zone) {
    co_await NextFrame();
    if (ParentBikeZone* z = zone.Get()) z->ForceUnparent();
}
