#pragma once

#include "bike/trick_types.h"
#include "engine/base/event.h"
#include "engine/scene/behaviour.h"

// The in-level HUD's input side: the five bike controls as held flags (keyboard and on-screen buttons),
// the one-shot jump with its cooldown, and the trick notifications' entry points.
class GameUI : public engine::Behaviour {
    REFLECT_ACCESS;

public:
    static GameUI* Instance();

    float JumpCooldownTime = 1.0f;  // seconds after an accepted jump during which presses are ignored

    bool IsGasDown() const { return isGasDown_; }
    bool IsBrakeDown() const { return isBrakeDown_; }
    bool IsFlipForwardDown() const { return isFlipForwardDown_; }
    bool IsFlipBackwardDown() const { return isFlipBackwardDown_; }
    // The one-shot jump request: reading returns it and clears it.
    bool IsJumpDown();
    bool IsAnyInputDown() const {
        return isGasDown_ || isBrakeDown_ || isFlipForwardDown_ || isFlipBackwardDown_;
    }
    bool IsFlipDown() const { return isFlipForwardDown_ || isFlipBackwardDown_; }
    bool HasJumped = false;

    bool WasGasDownedThisFrame() const;
    bool WasBrakeDownedThisFrame() const;
    bool WasFlipForwardDownedThisFrame() const;
    bool WasFlipBackwardDownedThisFrame() const;

    void OnGasDown();
    void OnGasUp();
    void OnBrakeDown();
    void OnBrakeUp();
    void OnFlipForwardDown();
    void OnFlipForwardUp();
    void OnFlipBackwardDown();
    void OnFlipBackwardUp();
    void OnJumpDown();
    void OnJumpUp() {}

    // Trick notifications; amounts that are not above 0 are ignored.
    void OnTrickDone(float amount, TrickTypes type);
    void OnTrickEnded();
    // Trick amounts received this run, by TrickTypes value.
    float TrickAmount(TrickTypes type) const { return trickAmounts_[static_cast<int>(type)]; }

    // Clears the held flags and HasJumped (checkpoint respawn, data reset).
    void ClearInput();

    engine::Event<> OnJumpPressed;
    engine::Event<> OnPlayerInputChanged;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void KeyboardStep();

    bool isGasDown_ = false;
    bool isBrakeDown_ = false;
    bool isFlipForwardDown_ = false;
    bool isFlipBackwardDown_ = false;
    bool isJumpDown_ = false;
    bool isJumpCooldownOn_ = false;
    float jumpCooldownTimer_ = 0.0f;
    int frameNumberWhenGasDown_ = -1;
    int frameNumberWhenBrakeDown_ = -1;
    int frameNumberWhenFlipForwardDown_ = -1;
    int frameNumberWhenFlipBackwardDown_ = -1;
    float trickAmounts_[4] = {0, 0, 0, 0};
    engine::ScopedSubscription checkpointSubscription_;
    engine::ScopedSubscription resetSubscription_;
};
