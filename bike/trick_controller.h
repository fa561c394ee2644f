#pragma once

#include "engine/base/event.h"
#include "engine/base/vector3.h"
#include "engine/scene/behaviour.h"

class BikeController;

// Watches the player bike each frame of a running level while its rider is alive, and turns wheel contact
// and pitch into tricks: forward and backward flips counted in the air, wheelies (rear wheel only, front
// wheel well above the ground) and stoppies (front wheel only) measured in time and distance.
class TrickController : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    engine::Event<bool, int> OnFlip;  // isBackflip, the flip's place in its jump
    engine::Event<int> OnJumpLanded;  // flips of the jump that just landed
    engine::Event<> OnWheelieStarted;
    engine::Event<> OnStoppieStarted;
    engine::Event<float> OnWheelieEnded;  // metres
    engine::Event<float> OnStoppieEnded;  // metres

    float TotalWheelieDistance = 0.0f;  // metres since this bike was spawned
    float CurrentWheelieDistance() const { return currentWheelieDistance_; }
    float CurrentStoppieDistance() const { return currentStoppieDistance_; }
    float WheelieTime() const { return wheelieTime_; }
    float StoppieTime() const { return stoppieTime_; }
    int NumberOfBackFlips() const { return numberOfBackFlips_; }
    int NumberOfForwardFlips() const { return numberOfForwardFlips_; }

    void StopWheelie();
    void StopStoppie();
    void SetFlip(bool isBackflip);
    // Coins for an n-fold flip.
    static int GetCoinRewardFromFlip(int degree);

    // One detection step with the given frame time (what Update runs).
    void DetectTricks(float deltaTime);

protected:
    void Start() override;
    void Update() override;

private:
    void OnGround(float deltaTime);
    void InAir();
    float SignedFlipAngle() const;

    int flipStatus_ = 0;  // 0 none, 1 backward flip under way, 2 forward flip under way
    float previousAngle_ = 0.0f;
    int degree_ = 0;
    int totalFlips_ = 0;
    bool isDoingWheelie_ = false;
    bool isDoingStoppie_ = false;
    float currentWheelieDistance_ = 0.0f;
    float currentStoppieDistance_ = 0.0f;
    float wheelieTime_ = 0.0f;
    float stoppieTime_ = 0.0f;
    int numberOfBackFlips_ = 0;
    int numberOfForwardFlips_ = 0;
    BikeController* bike_ = nullptr;
    engine::Vector3 previousPosition_;
};
