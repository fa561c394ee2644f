/*
 * Drives one slot of the bracket through waiting, joining and losing. SetPlayerUI starts a timed
 * routine; when it ends, the slot settles the pairing that feeds it, copies the winner's profile,
 * reveals itself and reports the join to TournamentScreenUI, which counts the slots still awaited.
 * The stored profile is the source for the pictures and the name, and later rounds read it from
 * here in turn, so feeding slots need their profiles before the next slot joins.
 */
#include "menus/tournament/player_info_ui.h"

#include <algorithm>

#include "core/ui/widget_switches.h"
#include "engine/anim/animator.h"
#include "engine/base/random.h"
#include "engine/render/sprite.h"
#include "engine/scene/reflection.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "menus/tournament/tournament_pictures.h"
#include "menus/tournament/tournament_screen_ui.h"
#include "menus/widgets/animator_calls.h"

namespace {

using widgets::Show;
using widgets::ShowObjectOf;

}  // namespace

// An earlier join still pending is stopped first, so that restarting a slot can't report two joins
// for one count. An inactive object starts no routine and keeps its waiting look.
void PlayerInfoUI::SetPlayerUI(float timeToJoin) {
    Show(DisabledGO, true);
    Show(WaitingForPlayer, true);
    ShowObjectOf(FlagImage, false);
    StopRoutine(joining_);
    if (gameObject().activeInHierarchy()) joining_ = StartRoutine(JoinAfter(timeToJoin));
}

engine::Routine PlayerInfoUI::JoinAfter(float seconds) {
    // Even a delay of 0 gives up one frame. TournamentScreenUI starts the player's own slot before
    // counting it, so an immediate join would take the count to -1.
    co_await NextFrame();
    if (seconds > 0.0f) co_await WaitSecondsRealtime(seconds);
    Show(DisabledGO, false);
    Show(WaitingForPlayer, false);
    // The winner's profile is taken before the flag is shown, so the flag belongs to the player
    // who has just arrived.
    SetLowerBracketPlayerInfos();
    ShowObjectOf(FlagImage, true);
    if (TournamentScreenUI* screen = TournamentScreenUI::Instance())
        screen->AdjustWaitingForPlayersIndexAtStartOfTournament(false);
    AnimatorCalls::Trigger(OwnAnimator.Get(), "Appear");
}

void PlayerInfoUI::SetPlayerToWaitState() {
    Show(DisabledGO, true);
    Show(WaitingForPlayer, true);
}

void PlayerInfoUI::EnablePlayerUI() {
    Show(DisabledGO, false);
}

void PlayerInfoUI::DisablePlayerUI() {
    Show(DisabledGO, true);
}

void PlayerInfoUI::SetPlayerAsLost(bool isLost) {
    Show(GameLostGO, isLost);
    if (isLost) AnimatorCalls::Trigger(CrossAnimator.Get(), "Appear");
}

void PlayerInfoUI::ResetSlot() {
    // A join still pending would otherwise bring the emptied slot back to life and report to the
    // bracket.
    StopRoutine(joining_);
    ownProfile.reset();
    Show(GameLostGO, false);
    Show(DisabledGO, true);
    Show(WaitingForPlayer, false);
    ShowObjectOf(FlagImage, false);
    ShowObjectOf(HelmetImage, false);
    ShowObjectOf(BodyImage, false);
    if (engine::Text* name = PlayerName.Get()) name->text.clear();
}

void PlayerInfoUI::SetUIAccordingToCurrentProfile() {
    if (!ownProfile) return;
    const std::vector<int> items = ownProfile->Items.value_or(std::vector<int>());
    // Entry 0 is the head item and entry 1 the torso item; a list too short for a slot gives id 0.
    const auto itemIn = [&](std::size_t slot) { return slot < items.size() ? items[slot] : 0; };
    // An item without a picture shows nothing rather than a blank patch.
    const auto picture = [](const engine::Ref<engine::Image>& image, std::shared_ptr<engine::Sprite> sprite) {
        engine::Image* i = image.Get();
        if (i == nullptr) return;
        // Read before the sprite is moved away, since the moved-from pointer can no longer tell
        // whether there was a picture.
        const bool shown = sprite != nullptr;
        i->sprite = std::move(sprite);
        if (i->gameObject().activeSelf() != shown) i->gameObject().SetActive(shown);
    };
    picture(HelmetImage, tournament_pictures::Item(ItemEquipmentSlot::Head, itemIn(0)));
    picture(BodyImage, tournament_pictures::Item(ItemEquipmentSlot::Torso, itemIn(1)));
    if (engine::Text* name = PlayerName.Get()) {
        // Other players' names are shown as typed.
        name->supportRichText = false;
        name->text = tournament_pictures::FirstCharacters(ownProfile->Name.value_or(""), kShownNameLength);
    }
    // Sets the picture alone; whether the flag is visible is decided by the join and by ResetSlot.
    if (engine::Image* flag = FlagImage.Get()) flag->sprite = tournament_pictures::Flag(ownProfile->Flag);
}

void PlayerInfoUI::SetPlayerProfile(const PlayerProfile& profile) {
    ownProfile = profile;
    SetUIAccordingToCurrentProfile();
}

std::optional<PlayerProfile> PlayerInfoUI::GetOpponentProfile() const {
    const PlayerInfoUI* opponent = OpponentInfo.Get();
    return opponent != nullptr ? opponent->GetSlotProfile() : std::nullopt;
}

void PlayerInfoUI::SetLowerBracketPlayerInfos() {
    if (LowerBracketPlayerInfos.size() < 2) return;
    // On the player's path the second feeding slot loses, so the first one, which carries the
    // player, moves up. Elsewhere the index is drawn as 0 or 1, and 1 - loser names the other
    // slot.
    const int loser = isPlayer ? 1 : engine::Random::Range(0, 2);
    PlayerInfoUI* lost = LowerBracketPlayerInfos[static_cast<std::size_t>(loser)].Get();
    PlayerInfoUI* won = LowerBracketPlayerInfos[static_cast<std::size_t>(1 - loser)].Get();
    if (lost != nullptr) lost->SetPlayerAsLost(true);
    if (won != nullptr) SetPlayerProfileFromWinner(*won);
}

void PlayerInfoUI::SetPlayerProfileFromWinner(const PlayerInfoUI& winner) {
    // A winner without a profile leaves this slot's profile as it was.
    if (winner.GetSlotProfile()) SetPlayerProfile(*winner.GetSlotProfile());
}

REFLECT(PlayerInfoUI, FIELD(PlayerName), FIELD(FlagImage), FIELD(HelmetImage), FIELD(BodyImage),
        FIELD(DisabledGO), FIELD(GameLostGO), FIELD(CrossAnimator), FIELD(WaitingForPlayer),
        FIELD(OwnAnimator), FIELD(LowerBracketPlayerInfos), FIELD(OpponentInfo), FIELD(isPlayer));
