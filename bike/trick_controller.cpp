/*
 * Runs a small state machine once per frame: DetectTricks picks OnGround or InAir from wheel
 * contact, and each closes what the other left open. Flips add up in degree_ and totalFlips_
 * during a jump and are announced together at the first ground contact. Wheelies and stoppies
 * gather distance from frame to frame through previousPosition_. Results go out both as events and
 * to the current BikeRunContext.
 */
#include "bike/trick_controller.h"

#include <algorithm>
#include <cmath>

#include "bike/bike_controller.h"
#include "bike/bike_run_context.h"
#include "engine/base/quaternion.h"
#include "engine/scene/reflection.h"
#include "engine/scene/time.h"

using engine::Quaternion;
using engine::Vector3;

void TrickController::Start() {
    if (!BikeRunContext::Current().HasRun()) {
        SetEnabled(false);
        return;
    }
    bike_ = GetComponent<BikeController>();
}

void TrickController::Update() {
    DetectTricks(engine::Time::deltaTime());
}

// The distance is cleared after the event, so a listener that reads CurrentWheelieDistance still
// gets the final length. The event fires even when no wheelie is under way, which is why callers
// test isDoingWheelie_ first.
void TrickController::StopWheelie() {
    isDoingWheelie_ = false;
    OnWheelieEnded.Invoke(currentWheelieDistance_);
    currentWheelieDistance_ = 0.0f;
    wheelieTime_ = 0.0f;
}

void TrickController::StopStoppie() {
    isDoingStoppie_ = false;
    OnStoppieEnded.Invoke(currentStoppieDistance_);
    currentStoppieDistance_ = 0.0f;
    stoppieTime_ = 0.0f;
}

// Both counters start from 0 at ground contact, so the third flip of one jump reports 3 to the run
// and to OnFlip. Listeners of OnFlip run before the run's SetFlip.
void TrickController::SetFlip(bool isBackflip) {
    ++degree_;
    ++totalFlips_;
    BikeRunContext& run = BikeRunContext::Current();
    run.OnTrickDone(static_cast<float>(totalFlips_),
                    isBackflip ? TrickTypes::BACKFLIP : TrickTypes::FRONTFLIP);
    OnFlip.Invoke(isBackflip, degree_);
    run.SetFlip(isBackflip, degree_);
}

// Pays 5, 10 and 15 for the first three degrees, a flat 20 from 4 to 10, and nothing outside 1 to
// 10.
int TrickController::GetCoinRewardFromFlip(int degree) {
    if (degree < 1) return 0;
    if (degree <= 3) return 5 * degree;
    if (degree <= 10) return 20;
    return 0;
}

void TrickController::DetectTricks(float deltaTime) {
    if (bike_ == nullptr || !BikeRunContext::Current().IsRunning()) return;
    if (!bike_->IsAlive()) {
        // The rider's tricks end with the rider; the wreck's tumbling counts for nothing.
        if (isDoingWheelie_) StopWheelie();
        if (isDoingStoppie_) StopStoppie();
        return;
    }
    if (bike_->IsAnyWheelOnGround()) {
        OnGround(deltaTime);
    } else {
        InAir();
    }
}

void TrickController::OnGround(float deltaTime) {
    flipStatus_ = 0;
    previousAngle_ = 0.0f;
    degree_ = 0;
    // One touching wheel is enough to land the jump, and clearing the count keeps the next
    // grounded frames from announcing it again.
    if (totalFlips_ > 0) {
        OnJumpLanded.Invoke(totalFlips_);
        totalFlips_ = 0;
    }
    BikeRunContext& run = BikeRunContext::Current();
    if (bike_->AreBothWheelsOnGround()) {
        if (isDoingStoppie_) {
            StopStoppie();
        } else if (isDoingWheelie_) {
            StopWheelie();
        }
        run.OnTrickEnded();
        return;
    }
    const Vector3 position = bike_->Position();
    if (bike_->IsRearOnGround()) {
        if (isDoingStoppie_) StopStoppie();
        if (!bike_->IsDoingWheelie()) {
            if (isDoingWheelie_) StopWheelie();
            return;
        }
        // The first frame only stores the position; distance and time count from the second, so a
        // stale previousPosition_ from an earlier trick is not measured.
        if (!isDoingWheelie_) {
            isDoingWheelie_ = true;
            OnWheelieStarted.Invoke();
        } else {
            wheelieTime_ += deltaTime;
            const float d = Vector3::Distance(previousPosition_, position);
            TotalWheelieDistance += d;
            currentWheelieDistance_ += d;
            run.OnTrickDone(d, TrickTypes::WHEELIE);
        }
        previousPosition_ = position;
        return;
    }
    if (isDoingWheelie_) StopWheelie();
    if (!isDoingStoppie_) {
        isDoingStoppie_ = true;
        OnStoppieStarted.Invoke();
    } else {
        stoppieTime_ += deltaTime;
        const float d = Vector3::Distance(previousPosition_, position);
        currentStoppieDistance_ += d;
        run.OnTrickDone(d, TrickTypes::STOPPIE);
    }
    previousPosition_ = position;
}

// Angle in degrees between the level heading and the bike's forward, positive with the nose up: 60
// for a nose raised by 60, -60 for one dropped by 60. Upside down it jumps between 180 and -180.
float TrickController::SignedFlipAngle() const {
    const BikeLevelPlane plane = BikeRunContext::Current().LevelPlane();
    Vector3 r;
    if (plane.kind == BikeLevelPlane::Kind::Straight) {
        r = plane.forward;
    } else {
        // Curved levels give the heading; without a path the bike's spawn heading serves the same way.
        r = Quaternion::Euler(0.0f, bike_->currentYRotation, 0.0f) * Vector3::forward();
    }
    const Vector3 forward = bike_->Forward();
    const float root = std::sqrt(r.SqrMagnitude() * forward.SqrMagnitude());
    float a = 0.0f;
    if (root >= 1e-15f) a = std::acos(std::clamp(Vector3::Dot(r, forward) / root, -1.0f, 1.0f)) * 57.29578f;
    return forward.y > 0.0f ? a : -a;
}

void TrickController::InAir() {
    if (isDoingStoppie_) {
        StopStoppie();
    } else if (isDoingWheelie_) {
        StopWheelie();
    }
    const float b = SignedFlipAngle();
    // A flip starts only on leaving the band of 45 degrees either side of level: 40 then 50 starts
    // a backward one, -40 then -50 a forward one. OnGround sets previousAngle_ to 0, so a steep
    // take-off counts as leaving the band too.
    if (flipStatus_ == 0) {
        if (previousAngle_ >= -45.0f && previousAngle_ <= 45.0f && (b > 45.0f || b < -45.0f)) {
            flipStatus_ = b < -45.0f ? 2 : 1;
        }
    } else if (flipStatus_ == 1) {
        if (b >= 0.0f && b <= 45.0f) flipStatus_ = 0;  // the nose came back down
        // A backward flip runs 50, 120, 179, -179, -120, -70 and is counted at -70, before the
        // bike is level again.
        if (b >= -75.0f && b <= 0.0f) {
            flipStatus_ = 0;
            ++numberOfBackFlips_;
            SetFlip(true);
        }
    } else if (flipStatus_ == 2) {
        // A forward flip runs the other way, -50, -120, -179, 179, 100, 50, and is counted at 50.
        if (b >= 0.0f && b <= 55.0f) {
            ++numberOfForwardFlips_;
            flipStatus_ = 0;
            SetFlip(false);
        }
        if (b >= -45.0f && b <= 0.0f) flipStatus_ = 0;  // the nose came back up
    }
    previousAngle_ = b;
}

REFLECT(TrickController, METHOD(StopWheelie), METHOD(StopStoppie));
