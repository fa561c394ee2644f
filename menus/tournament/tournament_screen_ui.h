#pragma once

#include <optional>

#include "core/ghost/track_data.h"
#include "engine/scene/singleton.h"

// The tournament's state that the level runtime and the menu read. No tournament screen is built: there is
// never a running tournament, so Instance() stays null unless a test sets one.
class TournamentScreenUI {
public:
    enum class TournamentState : int { NotStarted = 0, OnGoing = 1, Ended = 2 };

    static TournamentScreenUI* Instance() { return engine::Singleton<TournamentScreenUI>::Get(); }
    static void SetInstance(TournamentScreenUI* screen) {
        engine::Singleton<TournamentScreenUI>::Set(screen);
    }

    int currentRoundIndex = 0;
    TournamentState tournamentState = TournamentState::NotStarted;
    std::optional<TrackData> CurrentTrackData;

    // Ends the running tournament as lost: the opponent's drive is dropped (no interstitial to show).
    void OnTournamentLost(bool /*showAd*/) {
        CurrentTrackData.reset();
        tournamentState = TournamentState::Ended;
    }
};
