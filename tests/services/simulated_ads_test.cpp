// The simulated ad provider: loads, fills, caps, injected faults and timings on its own clock, every
// report from its worker thread.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/simulated_ad_provider.h"

namespace {

using namespace services;

// Records the reports and the threads they came from.
class Recorder : public AdProviderListener {
public:
    // Reports are flattened to short texts, so that a test can compare a whole sequence, order
    // included, with one list.
    void OnRewardedVideoAvailabilityChanged(bool available) override {
        Add(available ? "available" : "unavailable");
    }
    void OnRewardedVideoAdOpened(const std::string& placement) override { Add("opened " + placement); }
    void OnRewardedVideoAdRewarded(const std::string& placement) override { Add("rewarded " + placement); }
    // Only the code is recorded. The message is left out, so its wording can change without
    // breaking a test.
    void OnRewardedVideoAdShowFailed(int code, const std::string&) override {
        Add("show failed " + std::to_string(code));
    }
    void OnRewardedVideoAdClosed() override { Add("closed"); }
    void OnInterstitialAdReady() override { Add("interstitial ready"); }
    void OnInterstitialAdLoadFailed(int code, const std::string&) override {
        Add("interstitial load failed " + std::to_string(code));
    }
    void OnInterstitialAdShowSucceeded() override { Add("interstitial shown"); }
    void OnInterstitialAdShowFailed(int code, const std::string&) override {
        Add("interstitial show failed " + std::to_string(code));
    }
    void OnInterstitialAdClosed() override { Add("interstitial closed"); }

    // Waits until `n` reports have come.
    std::vector<std::string> WaitFor(std::size_t n) {
        // Returns as soon as enough reports are there and gives up after 3 s with what it has. A
        // missing report then shows as a failed comparison and not as a test that hangs. The
        // result is a copy made under the lock, so later reports cannot alter it.
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(3), [&] { return events_.size() >= n; });
        return events_;
    }
    // The reports so far, after giving the worker a moment.
    std::vector<std::string> Settled() {
        // The sleep comes before the lock, since the worker needs the same lock to add a report.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        std::lock_guard lock(mutex_);
        return events_;
    }
    // Compares with the calling thread, so it has to be called from the thread that drives the
    // provider. With no reports it returns true, so check first that some came.
    bool AllFromOtherThreads() {
        std::lock_guard lock(mutex_);
        for (const auto& id : threads_)
            if (id == std::this_thread::get_id()) return false;
        return true;
    }

private:
    // The text and its thread are added under one lock, which keeps the two lists the same length.
    // The lock is released before the notification, so a woken waiter does not run straight into
    // it.
    void Add(std::string event) {
        {
            std::lock_guard lock(mutex_);
            events_.push_back(std::move(event));
            threads_.push_back(std::this_thread::get_id());
        }
        changed_.notify_all();
    }
    // Guards both lists below, which the provider's worker fills while the test reads them.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    std::vector<std::thread::id> threads_;
};

SimulatedAdConfig Config() {
    SimulatedAdConfig c;
    c.loadSeconds = 1.0;
    c.showSeconds = 5.0;
    return c;
}

TEST(SimulatedAdProvider, ARewardedVideoLoadsShowsForItsTimeAndPaysOnTheProvidersClock) {
    // The recorder is declared before the provider and so destroyed after it. The provider holds a
    // pointer to it and reports from a thread of its own, which must have stopped by then.
    Recorder reports;
    SimulatedAdProvider ads(Config());
    ads.SetListener(&reports);
    ads.Init("key");
    // Time moves only through Advance. Half of the 1 s load has passed, so nothing is reported
    // yet; the second half completes it.
    ads.Advance(0.5);
    EXPECT_TRUE(reports.Settled().empty());
    EXPECT_FALSE(ads.IsRewardedVideoAvailable());
    ads.Advance(0.5);
    EXPECT_EQ(reports.WaitFor(1), std::vector<std::string>{"available"});
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());

    ads.ShowRewardedVideo("skip_level");
    // Showing uses up the loaded video, so the loss of availability is reported first and the
    // opening second.
    EXPECT_EQ(reports.WaitFor(3),
              (std::vector<std::string>{"available", "unavailable", "opened skip_level"}));
    ASSERT_TRUE(ads.CurrentShow());
    // The show is already marked as one that will pay, but the listener hears of the reward only
    // when the 5 s are over, just before the close.
    EXPECT_TRUE(ads.CurrentShow()->rewarded);
    EXPECT_EQ(ads.CurrentShow()->placement, "skip_level");
    // 4 of the 5 seconds are gone: still three reports, and 1 s left to run.
    ads.Advance(4.0);
    EXPECT_EQ(reports.Settled().size(), 3u);
    EXPECT_NEAR(ads.CurrentShow()->secondsLeft, 1.0, 1e-9);
    ads.Advance(1.0);
    EXPECT_EQ(reports.WaitFor(5), (std::vector<std::string>{"available", "unavailable", "opened skip_level",
                                                            "rewarded skip_level", "closed"}));
    EXPECT_FALSE(ads.CurrentShow());
    ads.Advance(1.0);  // the next video loads
    EXPECT_EQ(reports.WaitFor(6).back(), "available");
    EXPECT_TRUE(reports.AllFromOtherThreads());
}

TEST(SimulatedAdProvider, CapsNoFillAndInjectedFailuresFailTheShow) {
    SimulatedAdConfig config = Config();
    // With both times at zero, a tiny Advance is enough to complete a load or a show. The three
    // settings after them each cause a different kind of failure.
    config.loadSeconds = 0.0;
    config.showSeconds = 0.0;
    config.rewardedCaps["testdrive"] = 1;
    config.failShows = 1;
    config.noFillLoads = 1;
    Recorder reports;
    SimulatedAdProvider ads(config);
    ads.SetListener(&reports);
    ads.ShowRewardedVideo("testdrive");  // before Init
    EXPECT_EQ(reports.WaitFor(1).back(), "show failed 508");
    ads.Init("key");
    // One step covers both loads, because a load that does not fill is followed by another without
    // a new request.
    ads.Advance(0.01);  // the first load does not fill, the second does
    EXPECT_EQ(reports.WaitFor(2).back(), "available");

    ads.ShowRewardedVideo("testdrive");  // the injected failure
    EXPECT_EQ(reports.WaitFor(3).back(), "show failed 520");
    // The failed show did not use up the video, so the same one can be shown next. It does not
    // count toward the cap either, as the count of 1 below confirms.
    EXPECT_TRUE(ads.IsRewardedVideoAvailable());
    ads.ShowRewardedVideo("testdrive");
    ads.Advance(0.01);
    // The three reports so far are joined by four from this show: unavailable, opened, rewarded
    // and closed.
    reports.WaitFor(7);
    EXPECT_EQ(ads.RewardedShows("testdrive"), 1);
    EXPECT_TRUE(ads.IsRewardedVideoPlacementCapped("testdrive"));
    EXPECT_FALSE(ads.IsRewardedVideoPlacementCapped("skip_level"));
    ads.Advance(0.01);
    reports.WaitFor(8);  // available again
    // A video is loaded, but the placement has had its one show, so the cap alone refuses this
    // one, with a code of its own.
    ads.ShowRewardedVideo("testdrive");
    EXPECT_EQ(reports.WaitFor(9).back(), "show failed 524");
}

TEST(SimulatedAdProvider, InterstitialsLoadShowAndCloseAndAPauseStopsTheClock) {
    SimulatedAdConfig config = Config();
    // At a fill rate of zero no load finds an ad, so the rewarded videos stay silent and the
    // interstitial's failure is the first report.
    config.fillRate = 0.0;
    Recorder reports;
    {
        SimulatedAdProvider empty(config);
        empty.SetListener(&reports);
        empty.Init("key");
        // An interstitial has to be asked for, unlike a rewarded video, which starts to load after
        // Init by itself.
        empty.LoadInterstitial();
        empty.Advance(1.0);
        EXPECT_EQ(reports.WaitFor(1).back(), "interstitial load failed 509");
        EXPECT_FALSE(empty.IsInterstitialReady());
    }

    Recorder shown;
    SimulatedAdProvider ads(Config());
    ads.SetListener(&shown);
    // Showing before anything is loaded is reported as a failure through the listener.
    ads.ShowInterstitial("ad_bflevel");
    EXPECT_EQ(shown.WaitFor(1).back(), "interstitial show failed 509");
    ads.Init("key");
    ads.LoadInterstitial();
    ads.Advance(1.0);
    // The three are the failure above, the rewarded video becoming available and the interstitial
    // becoming ready. Both loads end in the same second, so the test does not rely on their order.
    shown.WaitFor(3);
    EXPECT_TRUE(ads.IsInterstitialReady());
    ads.ShowInterstitial("ad_bflevel");
    EXPECT_EQ(shown.WaitFor(4).back(), "interstitial shown");
    ads.OnApplicationPause(true);
    // Twice the length of the show passes while paused, yet the ad stays open: none of these 10 s
    // are counted.
    ads.Advance(10.0);
    EXPECT_EQ(shown.Settled().back(), "interstitial shown");
    ads.OnApplicationPause(false);
    // The full 5 s are still due after the pause, and they close the ad.
    ads.Advance(5.0);
    EXPECT_EQ(shown.WaitFor(5).back(), "interstitial closed");
}

TEST(SimulatedAdConfig, ReadsItsFileAndKeepsDefaultsForBadValues) {
    // Each bad entry is dropped by itself while the good ones beside it are kept: the cap with a
    // space in its name, the negative count, the text where a number belongs and the unknown key.
    const SimulatedAdConfig c = SimulatedAdConfig::FromJson(
        R"({"fillRate": 0.5, "showSeconds": 2, "rewardedCaps": {"skip_level": 3, "bad name": 1},
            "failShows": -1, "consentRequired": false, "loadSeconds": "soon", "other": 1})",
        "test");
    EXPECT_DOUBLE_EQ(c.fillRate, 0.5);
    EXPECT_DOUBLE_EQ(c.showSeconds, 2.0);
    EXPECT_DOUBLE_EQ(c.loadSeconds, 1.0);
    EXPECT_EQ(c.failShows, 0);
    EXPECT_FALSE(c.consentRequired);
    EXPECT_EQ(c.rewardedCaps, (std::map<std::string, int>{{"skip_level", 3}}));
    // Valid JSON that is not an object gives the defaults throughout, here a fill rate of 1.
    EXPECT_DOUBLE_EQ(SimulatedAdConfig::FromJson("[1]", "test").fillRate, 1.0);
}

}  // namespace
