#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// How the simulated ad provider and its consent form behave: fill, caps, timings and injected faults.
//
// simulated_ads.json: {"fillRate": 1.0, "loadSeconds": 1.0, "showSeconds": 5.0,
//                      "rewardedCaps": {"skip_level": 3}, "noFillLoads": 0, "failShows": 0,
//                      "consentRequired": true, "failConsentUpdates": 0, "seed": 1}
struct SimulatedAdConfig {
    static constexpr std::string_view kFileName = "simulated_ads.json";

    // Chance (0..1) that a load fills.
    double fillRate = 1.0;
    // Seconds of the provider's clock from a load request to ready or no-fill.
    double loadSeconds = 1.0;
    // Seconds an advertisement stays on screen.
    double showSeconds = 5.0;
    // Rewarded shows per run of the app by placement name; a placement not named is never capped.
    std::map<std::string, int> rewardedCaps;
    // The next this many loads end without an advertisement, whatever the fill rate.
    int noFillLoads = 0;
    // The next this many shows (rewarded or interstitial) fail.
    int failShows = 0;
    // The consent form must be answered before advertisements are requested.
    bool consentRequired = true;
    // The next this many consent-information updates end in an error.
    int failConsentUpdates = 0;
    std::uint32_t seed = 1;

    // Unknown keys and values out of range are logged and left at their defaults.
    static SimulatedAdConfig FromJson(std::string_view text, std::string_view source);
    // From the first of `folders` that holds kFileName; the defaults without one.
    static SimulatedAdConfig Load(const std::vector<std::filesystem::path>& folders);
};

}  // namespace services
