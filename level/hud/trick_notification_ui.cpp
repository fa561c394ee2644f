/*
 * Collects the tricks of one combo and turns them into text, points and animation. OnTrickAdded
 * adds to currentTrickValues and shows the latest kind, OnLanding pays the combo and starts the
 * ceremony, and OnCelebrationFinished hides the panel for the next one. isCelebrating blocks new
 * tricks and a second landing in between. Counts decides for both the texts and the points which
 * kinds are part of the combo.
 */
#include "level/hud/trick_notification_ui.h"

#include <cmath>

#include "engine/anim/animator.h"
#include "engine/base/text_format.h"
#include "engine/scene/reflection.h"
#include "engine/scene/transform.h"
#include "engine/ui/text.h"
#include "level/game_ui.h"

namespace {

// Distance kinds add up metres and need a minimum length. The other kinds count single flips.
bool IsDistance(TrickTypes type) {
    return type == TrickTypes::WHEELIE || type == TrickTypes::STOPPIE;
}

const char* KindName(TrickTypes type) {
    switch (type) {
        case TrickTypes::FRONTFLIP:
            return "FRONTFLIP";
        case TrickTypes::BACKFLIP:
            return "BACKFLIP";
        case TrickTypes::WHEELIE:
            return "WHEELIE";
        case TrickTypes::STOPPIE:
            return "STOPPIE";
    }
    return "";
}

// The order here is the order of the kinds in the landing text.
constexpr TrickTypes kKinds[] = {TrickTypes::FRONTFLIP, TrickTypes::BACKFLIP, TrickTypes::WHEELIE,
                                 TrickTypes::STOPPIE};

}  // namespace

void TrickNotificationUI::Awake() {
    // Values already collected are kept, since OnTrickAdded can create the list before this runs.
    if (currentTrickValues.empty()) MakeCurrentTrickValues();
}

// The panel was hidden and shown again during the ceremony: it plays again, so its end still comes.
void TrickNotificationUI::OnEnable() {
    if (isCelebrating) Play("FlipComboCeremony");
}

void TrickNotificationUI::MakeCurrentTrickValues() {
    currentTrickValues.assign(kTrickKinds, 0.0f);
}

void TrickNotificationUI::ResetTrickValues() {
    for (float& v : currentTrickValues)
        v = 0.0f;
}

float TrickNotificationUI::Value(TrickTypes type) const {
    const auto i = static_cast<std::size_t>(type);
    // An index outside the list reads as zero, so an unfilled list simply holds no tricks.
    return i < currentTrickValues.size() ? currentTrickValues[i] : 0.0f;
}

bool TrickNotificationUI::Counts(TrickTypes type) const {
    // The comparison is strict: with the default threshold a wheelie of exactly 10 m does not
    // count yet.
    return IsDistance(type) ? Value(type) > wheelieStartValue : Value(type) > 0.0f;
}

std::string TrickNotificationUI::KindText(TrickTypes type) const {
    if (IsDistance(type)) return engine::FormatFixed(Value(type), 2) + "m " + KindName(type) + " ";
    return engine::FormatFixed(Value(type), 0) + " X " + KindName(type) + " ";
}

engine::SceneObject* TrickNotificationUI::Parent() const {
    engine::Transform* parent = transform().Parent();
    return parent != nullptr ? &parent->gameObject() : nullptr;
}

void TrickNotificationUI::Play(const char* state) {
    // Starting at time 0 replays a state that is already showing, so a second flip is animated
    // again.
    if (engine::Animator* animator = OwnAnimator.Get()) animator->Play(state, -1, 0.0f);
}

// Adds the step first and decides about the display afterwards, so metres below the threshold are
// kept and count once the wheelie grows long enough.
void TrickNotificationUI::OnTrickAdded(float amount, TrickTypes type) {
    if (currentTrickValues.size() < kTrickKinds) MakeCurrentTrickValues();
    if (isCelebrating) return;
    const auto i = static_cast<std::size_t>(type);
    if (i >= currentTrickValues.size()) return;
    // The detector's amount for a flip is its place in the jump; each call is one flip here.
    currentTrickValues[i] += IsDistance(type) ? amount : 1.0f;
    // Nothing is shown while no kind counts. After a flip, a 4 m wheelie makes the call return
    // true but keeps the flip's text, so no animation restarts for it.
    if (!SetTrickTextToSingle(type) || isUsingOldText) return;
    engine::SceneObject* parent = Parent();
    if (gameObject().activeSelf() && (parent == nullptr || parent->activeInHierarchy())) {
        Play(IsDistance(type) ? "WheelieActive" : "SingleFlipNotification");
        return;
    }
    // The panel is hidden through its parent after a ceremony, so both objects are switched on
    // before the entrance plays.
    if (parent != nullptr) parent->SetActive(true);
    gameObject().SetActive(true);
    countingTrick = true;
    Play("Appear");
}

// Reports whether the combo has a counting kind at all, while isUsingOldText tells whether the
// given kind is missing from those.
bool TrickNotificationUI::SetTrickTextToSingle(TrickTypes trick) {
    engine::Text* text = TrickText.Get();
    const std::string previous = text != nullptr ? text->text : std::string();
    isUsingOldText = true;
    bool any = false;
    std::string result;
    for (TrickTypes kind : kKinds) {
        if (!Counts(kind)) continue;
        any = true;
        if (kind == trick) {
            result = KindText(kind);
            isUsingOldText = false;
        }
    }
    if (text != nullptr) text->text = isUsingOldText ? previous : result;
    return any;
}

bool TrickNotificationUI::SetTrickTextToField() {
    std::string result;
    bool any = false;
    for (TrickTypes kind : kKinds) {
        if (!Counts(kind)) continue;
        any = true;
        result += KindText(kind);
    }
    if (engine::Text* text = TrickText.Get()) text->text = result;
    return any;
}

// With the default rewards, 2 backflips and 12.5 m of wheelie give 200 and 62.5. Two kinds raise
// the factor from 0.5 to 1.5, so the result is 300 for flips, 93 for wheelies and 393 in total. A
// single kind is paid at 1.0.
std::vector<int> TrickNotificationUI::GetTotalRewardForTricks() const {
    float sums[3] = {0, 0, 0};  // by TrickTypesInUI
    float factor = 0.5f;
    for (TrickTypes kind : kKinds) {
        if (!Counts(kind)) continue;
        const auto k = static_cast<std::size_t>(kind);
        const float reward = k < rewardPerTrick.size() ? rewardPerTrick[k] : 0.0f;
        const float p = reward * Value(kind);
        sums[IsDistance(kind) ? static_cast<int>(TrickTypesInUI::WHEELIE)
                              : static_cast<int>(TrickTypesInUI::FLIPS)] += p;
        sums[static_cast<int>(TrickTypesInUI::TOTAL)] += p;
        factor += 0.5f;
    }
    std::vector<int> out(3);
    // The total is truncated from its own sum and is not added up from the two truncated parts.
    for (int i = 0; i < 3; ++i)
        out[i] = static_cast<int>(std::trunc(sums[i] * factor));
    return out;
}

// The result is empty, not three zeros, when no combo is being counted, so check its size before
// indexing.
std::vector<int> TrickNotificationUI::GetCurrentTrickPoints() const {
    return countingTrick ? GetTotalRewardForTricks() : std::vector<int>{};
}

bool TrickNotificationUI::OnLanding() {
    if (!gameObject().activeInHierarchy() || isCelebrating) return false;
    // Text and points are taken from the values before ResetTrickValues clears them below.
    SetTrickTextToField();
    const std::vector<int> points = GetTotalRewardForTricks();
    if (engine::Text* reward = rewardText.Get())
        reward->text = "+ " + std::to_string(points[static_cast<int>(TrickTypesInUI::TOTAL)]) + " EXP";
    Play("FlipComboCeremony");
    // Cleared before the points reach the HUD, so GetCurrentTrickPoints no longer reports a combo
    // that is already in the run's totals.
    countingTrick = false;
    isCelebrating = true;
    if (GameUI* hud = GameUI::Instance()) hud->AddToTrickPointsThisGame(points);
    ResetTrickValues();
    return true;
}

void TrickNotificationUI::OnCelebrationFinished() {
    if (engine::SceneObject* parent = Parent()) parent->SetActive(false);
    isCelebrating = false;
    ResetTrickValues();
}

REFLECT(TrickNotificationUI, FIELD(OwnAnimator), FIELD(TrickText), FIELD(rewardText), FIELD(rewardPerTrick),
        FIELD(wheelieStartValue), METHOD(OnCelebrationFinished), METHOD(SetTrickTextToField),
        METHOD(ResetTrickValues), METHOD(MakeCurrentTrickValues));
