#pragma once

#include <optional>

#include "core/ghost/track_data.h"

// The tournament's state that the level runtime reads. No tournament screen is built: there is never a
// running tournament, so Instance() stays null unless a test sets one.
class TournamentScreenUI {
public:
    static TournamentScreenUI* Instance() { return instance_; }
    static void SetInstance(TournamentScreenUI* screen) { instance_ = screen; }

    int currentRoundIndex = 0;
    std::optional<TrackData> CurrentTrackData;

    // Ends the running tournament as lost: the opponent's drive is dropped (no interstitial to show).
    void OnTournamentLost(bool /*showAd*/) { CurrentTrackData.reset(); }

private:
    static inline TournamentScreenUI* instance_ = nullptr;
};
