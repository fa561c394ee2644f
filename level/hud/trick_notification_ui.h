#pragma once

#include <string>
#include <vector>

#include "bike/trick_types.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

// One trick notification of the HUD: while the bike is in the air or on one wheel it shows the tricks of
// the combo under way (flips counted, wheelie and stoppie metres); the landing closes the combo, pays its
// points (a multiplier for each further kind of trick) into the run's totals and plays the ceremony, whose
// animation calls OnCelebrationFinished at its end. The HUD has two and alternates between them.
//
// Animator states played by name: "Appear", "SingleFlipNotification", "WheelieActive", "FlipComboCeremony".
class TrickNotificationUI : public engine::Behaviour {
public:
    static constexpr int kTrickKinds = 4;  // TrickTypes values

    engine::Ref<engine::Animator> OwnAnimator;
    engine::Ref<engine::Text> TrickText;
    engine::Ref<engine::Text> rewardText;
    // Points per flip (front, back) and per metre (wheelie, stoppie), by TrickTypes.
    std::vector<float> rewardPerTrick = {100, 100, 5, 10};
    bool isCelebrating = false;  // the ceremony runs; new tricks are lost
    // The combo under way, by TrickTypes: flip counts and metres.
    std::vector<float> currentTrickValues;
    float wheelieStartValue = 10.0f;  // m a wheelie or stoppie needs before it counts
    bool countingTrick = false;       // a combo is shown and not yet landed
    bool isUsingOldText = false;      // the last single-trick update kept the previous text

    // A trick step from the detector: metres of this frame for the distance kinds, one flip otherwise.
    void OnTrickAdded(float amount, TrickTypes type);
    // Closes the combo shown; false (and nothing changes) when none is shown or the ceremony runs.
    bool OnLanding();
    // The combo under way by TrickTypesInUI while it is counted, else empty.
    std::vector<int> GetCurrentTrickPoints() const;
    // Points of the combo by TrickTypesInUI: each kind that counts times its reward, the sums multiplied by
    // 0.5 plus 0.5 per counting kind, truncated.
    std::vector<int> GetTotalRewardForTricks() const;
    bool SetTrickTextToSingle(TrickTypes trick);
    bool SetTrickTextToField();
    void ResetTrickValues();
    void MakeCurrentTrickValues();
    // The ceremony's end (also the HUD's reset): hides the parent object, ready for the next combo.
    void OnCelebrationFinished();

    // A flip kind counts above 0, a distance kind above wheelieStartValue.
    bool Counts(TrickTypes type) const;
    float Value(TrickTypes type) const;
    // "2 X FRONTFLIP " or "12.50m WHEELIE ".
    std::string KindText(TrickTypes type) const;

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void Play(const char* state);
    engine::SceneObject* Parent() const;
};
