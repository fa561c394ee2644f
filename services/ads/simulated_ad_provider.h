#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/simulated_ad_config.h"

namespace services {

// What the ad provider reports. Every call comes from the provider's worker thread, as a mediation SDK
// calls back from its own threads; a listener must only hand the news over to its main thread.
class AdProviderListener {
public:
    virtual ~AdProviderListener() = default;

    virtual void OnRewardedVideoAvailabilityChanged(bool /*available*/) {}
    virtual void OnRewardedVideoAdOpened(const std::string& /*placement*/) {}
    virtual void OnRewardedVideoAdRewarded(const std::string& /*placement*/) {}
    virtual void OnRewardedVideoAdShowFailed(int /*code*/, const std::string& /*description*/) {}
    virtual void OnRewardedVideoAdClosed() {}
    virtual void OnInterstitialAdReady() {}
    virtual void OnInterstitialAdLoadFailed(int /*code*/, const std::string& /*description*/) {}
    virtual void OnInterstitialAdShowSucceeded() {}
    virtual void OnInterstitialAdShowFailed(int /*code*/, const std::string& /*description*/) {}
    virtual void OnInterstitialAdClosed() {}
};

// An ad mediation service played out on this machine: one rewarded video and one interstitial slot that
// load, fill (or not), show for a while and report through the listener from a worker thread. Time is
// the provider's own clock, moved on by Advance (the game passes its frame time, so headless runs keep
// their pace); a pause stops the clock. Thread-safe.
class SimulatedAdProvider {
public:
    static constexpr const char* kDefaultRewardedPlacement = "DefaultRewardedVideo";
    // Error codes of the reports.
    static constexpr int kNoFill = 509;
    static constexpr int kCapped = 524;
    static constexpr int kShowFailed = 520;
    static constexpr int kNotInitialised = 508;

    struct Showing {
        bool rewarded = false;
        std::string placement;
        double secondsLeft = 0.0;
    };

    explicit SimulatedAdProvider(SimulatedAdConfig config);
    // Stops the worker; no report comes after this returns.
    ~SimulatedAdProvider();
    SimulatedAdProvider(const SimulatedAdProvider&) = delete;
    SimulatedAdProvider& operator=(const SimulatedAdProvider&) = delete;

    // The listener must outlive the provider (or be set to null first).
    void SetListener(AdProviderListener* listener);

    // Starts loading the first rewarded video. A second call does nothing. The key is not checked.
    void Init(const std::string& appKey);
    bool IsInitialized() const;

    bool IsRewardedVideoAvailable() const;
    bool IsRewardedVideoPlacementCapped(const std::string& placement) const;
    // An empty placement shows the default one. Failures arrive as OnRewardedVideoAdShowFailed.
    void ShowRewardedVideo(const std::string& placement);

    void LoadInterstitial();
    bool IsInterstitialReady() const;
    void ShowInterstitial(const std::string& placement);

    // Moves the clock on (nothing while paused).
    void Advance(double seconds);
    // Waits until the worker has made every report that is due on the clock (at most `timeout`): a game
    // that calls this after Advance sees the reports of a frame in that frame, however busy the machine.
    bool WaitUntilIdle(std::chrono::milliseconds timeout);
    void OnApplicationPause(bool paused);

    // The advertisement on screen, if any.
    std::optional<Showing> CurrentShow() const;
    // Rewarded shows started for a placement in this run.
    int RewardedShows(const std::string& placement) const;

private:
    struct Due {
        double at = 0.0;
        std::uint64_t order = 0;
        std::function<void(std::unique_lock<std::mutex>&)> run;  // called with the lock held; may unlock
    };

    void Schedule(double delay, std::function<void(std::unique_lock<std::mutex>&)> run);
    // With the lock held (inside a job).
    void ScheduleLocked(double delay, std::function<void(std::unique_lock<std::mutex>&)> run);
    void WorkerLoop();
    bool HasDueJob() const;    // lock held
    bool Fills();              // lock held
    void StartRewardedLoad();  // lock held
    void FinishShow(std::unique_lock<std::mutex>& lock);
    template <class Fn>
    void Report(std::unique_lock<std::mutex>& lock, Fn&& fn);

    SimulatedAdConfig config_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool busy_ = false;  // a job runs
    std::vector<Due> due_;
    std::uint64_t nextOrder_ = 0;
    double clock_ = 0.0;
    bool paused_ = false;
    bool stopping_ = false;
    bool initialized_ = false;
    bool rewardedReady_ = false;
    bool interstitialReady_ = false;
    bool interstitialLoading_ = false;
    std::optional<Showing> showing_;
    double showEndsAt_ = 0.0;
    std::map<std::string, int> rewardedShows_;
    int noFillLeft_ = 0;
    int failShowsLeft_ = 0;
    std::mt19937 random_;
    AdProviderListener* listener_ = nullptr;
    std::thread worker_;
};

}  // namespace services
