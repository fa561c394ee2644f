/*
 * Plays out an ad service on one worker thread and a simulated clock. Public calls read state
 * under mutex_ or put a timed job in due_; Advance moves the clock and wakes the worker, which
 * runs due jobs in time order. A job changes the state first, then tells the listener through
 * Report. A finished rewarded show schedules the next rewarded load, while an interstitial loads
 * only on request.
 */
#include "services/ads/simulated_ad_provider.h"

#include <algorithm>
#include <utility>

namespace services {

// The counters and the generator read config_, not the moved-from parameter, which relies on
// config_ being declared before them. The thread starts in the body because its loop uses the
// members at once.
SimulatedAdProvider::SimulatedAdProvider(SimulatedAdConfig config)
    : config_(std::move(config)),
      noFillLeft_(config_.noFillLoads),
      failShowsLeft_(config_.failShows),
      random_(config_.seed) {
    worker_ = std::thread([this] { WorkerLoop(); });
}

// Waiting jobs are dropped; a running one finishes first. Must not run inside a listener call, as
// the worker would then join itself.
SimulatedAdProvider::~SimulatedAdProvider() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    worker_.join();
}

void SimulatedAdProvider::SetListener(AdProviderListener* listener) {
    std::lock_guard lock(mutex_);
    listener_ = listener;
}

void SimulatedAdProvider::Init(const std::string& /*appKey*/) {
    {
        std::lock_guard lock(mutex_);
        if (initialized_) return;
        initialized_ = true;
        StartRewardedLoad();
    }
    wake_.notify_all();
}

bool SimulatedAdProvider::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

bool SimulatedAdProvider::IsRewardedVideoAvailable() const {
    std::lock_guard lock(mutex_);
    return rewardedReady_;
}

// Counts started shows: with a cap of 3, counts 0 to 2 give false and 3 gives true.
bool SimulatedAdProvider::IsRewardedVideoPlacementCapped(const std::string& placement) const {
    std::lock_guard lock(mutex_);
    const auto cap = config_.rewardedCaps.find(placement);
    if (cap == config_.rewardedCaps.end()) return false;
    const auto shown = rewardedShows_.find(placement);
    return (shown == rewardedShows_.end() ? 0 : shown->second) >= cap->second;
}

int SimulatedAdProvider::RewardedShows(const std::string& placement) const {
    std::lock_guard lock(mutex_);
    const auto shown = rewardedShows_.find(placement);
    return shown == rewardedShows_.end() ? 0 : shown->second;
}

std::optional<SimulatedAdProvider::Showing> SimulatedAdProvider::CurrentShow() const {
    std::lock_guard lock(mutex_);
    if (!showing_) return std::nullopt;
    Showing now = *showing_;
    // The clock may pass the end before the worker closes the show, hence the floor at 0. A 5
    // second show begun at clock 10 has 3 seconds left at clock 12.
    now.secondsLeft = std::max(0.0, showEndsAt_ - clock_);
    return now;
}

// Calls fn with the mutex released, so the listener can call back into the provider without
// deadlock. Other threads may change the state meanwhile, so a job must finish its own changes
// before reporting.
template <class Fn>
void SimulatedAdProvider::Report(std::unique_lock<std::mutex>& lock, Fn&& fn) {
    AdProviderListener* listener = listener_;
    if (listener == nullptr) return;
    lock.unlock();
    fn(*listener);
    lock.lock();
}

// Forced no-fills go first and are shared by rewarded and interstitial loads. After them a
// fillRate of 0.25 fills when the draw from [0, 1) is below 0.25; a rate of 1 or more takes no
// draw.
bool SimulatedAdProvider::Fills() {
    if (noFillLeft_ > 0) {
        --noFillLeft_;
        return false;
    }
    if (config_.fillRate >= 1.0) return true;
    return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < config_.fillRate;
}

void SimulatedAdProvider::StartRewardedLoad() {
    ScheduleLocked(config_.loadSeconds, [this](std::unique_lock<std::mutex>& lock) {
        if (!Fills()) {
            StartRewardedLoad();  // the mediation keeps trying in the background
            return;
        }
        if (rewardedReady_) return;
        rewardedReady_ = true;
        Report(lock, [](AdProviderListener& l) { l.OnRewardedVideoAvailabilityChanged(true); });
    });
}

void SimulatedAdProvider::ShowRewardedVideo(const std::string& requested) {
    const std::string placement = requested.empty() ? kDefaultRewardedPlacement : requested;
    // A zero delay is due at the present clock, so the job runs even while paused, and failures
    // reach the listener from the worker, not inside this call.
    Schedule(0.0, [this, placement](std::unique_lock<std::mutex>& lock) {
        auto fail = [&](int code, std::string why) {
            Report(lock, [&](AdProviderListener& l) { l.OnRewardedVideoAdShowFailed(code, why); });
        };
        // The first failing check decides the code. A refused show leaves the count and
        // rewardedReady_ alone, so the loaded video can still be shown.
        if (!initialized_) return fail(kNotInitialised, "Not initialised");
        if (showing_) return fail(kShowFailed, "Another advertisement is showing");
        if (!rewardedReady_) return fail(kNoFill, "No ads to show");
        const auto cap = config_.rewardedCaps.find(placement);
        if (cap != config_.rewardedCaps.end() && rewardedShows_[placement] >= cap->second)
            return fail(kCapped, "Placement " + placement + " is capped");
        if (failShowsLeft_ > 0) {
            --failShowsLeft_;
            return fail(kShowFailed, "Show failed");
        }
        ++rewardedShows_[placement];
        rewardedReady_ = false;
        showing_ = Showing{true, placement, config_.showSeconds};
        showEndsAt_ = clock_ + config_.showSeconds;
        // The end is due on the clock of the show's start, whatever the clock does during the reports.
        ScheduleLocked(config_.showSeconds, [this](std::unique_lock<std::mutex>& l) { FinishShow(l); });
        Report(lock, [&](AdProviderListener& l) {
            l.OnRewardedVideoAvailabilityChanged(false);
            l.OnRewardedVideoAdOpened(placement);
        });
    });
}

void SimulatedAdProvider::LoadInterstitial() {
    {
        std::lock_guard lock(mutex_);
        if (interstitialLoading_ || interstitialReady_) return;
        interstitialLoading_ = true;
    }
    Schedule(config_.loadSeconds, [this](std::unique_lock<std::mutex>& lock) {
        interstitialLoading_ = false;
        // Before Init the load fails without using up a forced no-fill or a draw.
        if (!initialized_ || !Fills()) {
            Report(lock, [](AdProviderListener& l) { l.OnInterstitialAdLoadFailed(kNoFill, "No fill"); });
            return;
        }
        interstitialReady_ = true;
        Report(lock, [](AdProviderListener& l) { l.OnInterstitialAdReady(); });
    });
}

bool SimulatedAdProvider::IsInterstitialReady() const {
    std::lock_guard lock(mutex_);
    return interstitialReady_;
}

void SimulatedAdProvider::ShowInterstitial(const std::string& placement) {
    Schedule(0.0, [this, placement](std::unique_lock<std::mutex>& lock) {
        auto fail = [&](int code, std::string why) {
            Report(lock, [&](AdProviderListener& l) { l.OnInterstitialAdShowFailed(code, why); });
        };
        if (showing_) return fail(kShowFailed, "Another advertisement is showing");
        if (!interstitialReady_) return fail(kNoFill, "No interstitial loaded");
        // Cleared before the injected failure, so unlike a rewarded video, a failed interstitial
        // is spent and must be loaded again.
        interstitialReady_ = false;
        if (failShowsLeft_ > 0) {
            --failShowsLeft_;
            return fail(kShowFailed, "Show failed");
        }
        showing_ = Showing{false, placement, config_.showSeconds};
        showEndsAt_ = clock_ + config_.showSeconds;
        ScheduleLocked(config_.showSeconds, [this](std::unique_lock<std::mutex>& l) { FinishShow(l); });
        Report(lock, [](AdProviderListener& l) { l.OnInterstitialAdShowSucceeded(); });
    });
}

void SimulatedAdProvider::FinishShow(std::unique_lock<std::mutex>& lock) {
    if (!showing_) return;
    // Copied because reset destroys the original and the report still needs the placement.
    const Showing ended = *showing_;
    showing_.reset();
    if (ended.rewarded) {
        StartRewardedLoad();  // on the clock of the close
        Report(lock, [&](AdProviderListener& l) {
            l.OnRewardedVideoAdRewarded(ended.placement);
            l.OnRewardedVideoAdClosed();
        });
    } else {
        Report(lock, [](AdProviderListener& l) { l.OnInterstitialAdClosed(); });
    }
}

void SimulatedAdProvider::Advance(double seconds) {
    if (seconds <= 0.0) return;
    {
        std::lock_guard lock(mutex_);
        // Time passed in during a pause is lost, not made up later.
        if (paused_) return;
        clock_ += seconds;
        if (!HasDueJob()) return;  // waking the worker every frame for nothing costs a context switch
    }
    wake_.notify_all();
}

void SimulatedAdProvider::OnApplicationPause(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void SimulatedAdProvider::Schedule(double delay, std::function<void(std::unique_lock<std::mutex>&)> run) {
    {
        std::lock_guard lock(mutex_);
        ScheduleLocked(delay, std::move(run));
    }
    wake_.notify_all();
}

// Needs mutex_ held and does not wake the worker: after a job the loop looks again by itself,
// other callers must notify wake_. A 1 second load asked for at clock 4 is due at 5.
void SimulatedAdProvider::ScheduleLocked(double delay,
                                         std::function<void(std::unique_lock<std::mutex>&)> run) {
    due_.push_back({clock_ + std::max(0.0, delay), nextOrder_++, std::move(run)});
}

bool SimulatedAdProvider::HasDueJob() const {
    return std::any_of(due_.begin(), due_.end(), [this](const Due& d) { return d.at <= clock_; });
}

bool SimulatedAdProvider::WaitUntilIdle(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    return idle_.wait_for(lock, timeout, [this] { return stopping_ || (!busy_ && !HasDueJob()); });
}

void SimulatedAdProvider::WorkerLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Earliest due first; ties in the order they were scheduled.
        auto next = std::min_element(due_.begin(), due_.end(), [](const Due& a, const Due& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (stopping_) {
            idle_.notify_all();
            return;
        }
        if (next == due_.end() || next->at > clock_) {
            idle_.notify_all();
            // The wait releases the mutex, so due_ may change and the search must start over; this
            // also covers spurious wake-ups.
            wake_.wait(lock);
            continue;
        }
        // Taken out before it runs, because the job may add to due_ and invalidate next.
        Due job = std::move(*next);
        due_.erase(next);
        // Stays set while Report has the mutex released, so WaitUntilIdle does not return in the
        // middle of a report.
        busy_ = true;
        job.run(lock);
        busy_ = false;
    }
}

}  // namespace services
