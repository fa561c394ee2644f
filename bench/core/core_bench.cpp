// Goals: encoding or decoding a 120 s drive, and loading or saving a store with 200 levels of stars and
// times, each under 1 ms; a 60 s drive under 20 KB once encoded.
#include "core/ghost/track_data.h"
#include "core/store/local_data_manager.h"
#include "core/store/store_file_format.h"
#include "engine/app/atomic_file.h"
#include "engine/base/log.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// One sample every two 0.02 s physics steps, a bumpy ride with busy inputs.
TrackData Drive(float seconds) {
    TrackData d;
    d.Profile = {"Player1234", "fi", true, std::vector<int>{3, 1, 0, 2, 4, 1}};
    d.Time = seconds;
    d.Bike = Bike::DirtBike;
    d.DeathData = std::vector<float>{31.25f, 33.5f};
    d.Data.emplace();
    const int n = static_cast<int>(seconds / 0.04f);
    std::uint32_t noise =
        12345;  // suspension jitter, so that the columns do not compress unrealistically well
    const auto jitter = [&noise] {
        noise = noise * 1664525u + 1013904223u;
        return static_cast<float>(noise >> 8) / 16777216.0f - 0.5f;
    };
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) * 0.04f;
        TrackDataPoint p;
        p.Time = t;
        p.Y = 3.0f + 2.0f * std::sin(t * 0.9f) + 0.3f * std::sin(t * 7.0f) + 0.1f * jitter();
        p.Z = t / seconds;
        p.AngleX = 40.0f * std::sin(t * 1.3f) + 4.0f * jitter();
        p.Gas = (i / 25) % 4 != 3;
        p.Brake = (i / 25) % 4 == 3;
        p.FlipF = (i / 60) % 5 == 1;
        p.FlipB = (i / 70) % 6 == 2;
        p.Jump = i % 90 == 0;
        d.Data->push_back(p);
    }
    return d;
}

std::size_t EncodedSize(const TrackDataCompressed& c) {
    return WriteJson(c).size();
}

void BM_EncodeDrive120s(benchmark::State& state) {
    const TrackData drive = Drive(120);
    for (auto _ : state)
        benchmark::DoNotOptimize(drive.GetCompressed());
    state.counters["samples"] = static_cast<double>(drive.Data->size());
    state.counters["bytes_120s"] = static_cast<double>(EncodedSize(*drive.GetCompressed()));
    state.counters["bytes_60s"] = static_cast<double>(EncodedSize(*Drive(60).GetCompressed()));
}
BENCHMARK(BM_EncodeDrive120s)->Unit(benchmark::kMicrosecond);

void BM_DecodeDrive120s(benchmark::State& state) {
    const TrackDataCompressed compressed = *Drive(120).GetCompressed();
    for (auto _ : state)
        benchmark::DoNotOptimize(compressed.GetDecompressed());
}
BENCHMARK(BM_DecodeDrive120s)->Unit(benchmark::kMicrosecond);

struct StoreFolder {
    StoreFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "core-bench-XXXXXX").string();
        path = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~StoreFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// A store as a player with 200 levels of both rounds finished would have it.
void FillStore(LocalDataManager& store) {
    std::vector<int> stars(200), starsSecond(200);
    std::vector<float> times(200), timesSecond(200);
    for (int i = 0; i < 200; ++i) {
        stars[i] = 1 + i % 3;
        starsSecond[i] = i % 4;
        times[i] = 20.0f + static_cast<float>(i) * 0.731f;
        timesSecond[i] = i % 4 ? 25.0f + static_cast<float>(i) * 0.377f : 999999.0f;
    }
    store.SetLevelStars(stars);
    store.SetLevelStarsSecondRound(starsSecond);
    store.SetLevelTimes(times);
    store.SetLevelTimesSecondRound(timesSecond);
    store.SetCoins(12345);
    store.SetGems(67);
    store.SetPlayerBikes(std::vector<int>{1, 2, 5});
    store.SetPlayerOwnedHeadItems(std::vector<int>{0, 1, 2, 3});
    store.SetPlayerWornItems(std::vector<int>{1, 0, 0, 2, 0, 0});
    store.SetLevelProgressRewardsClaimed(std::map<int, bool>{{0, true}, {1, true}, {2, false}});
}

// Typed values to file bytes, without the disk.
void BM_EncodeStore200Levels(benchmark::State& state) {
    StoreFolder folder;
    LocalDataManager store(folder.path);
    FillStore(store);
    for (auto _ : state) {
        store.SetLevelTimes(store.LevelTimes());  // the value a finished level writes back whole
        benchmark::DoNotOptimize(store_file::Encode(*store.Data()));
    }
}
BENCHMARK(BM_EncodeStore200Levels)->Unit(benchmark::kMicrosecond);

// The whole save, including the flush to disk the atomic write makes.
void BM_SaveStore200Levels(benchmark::State& state) {
    StoreFolder folder;
    LocalDataManager store(folder.path);
    FillStore(store);
    for (auto _ : state)
        store.Save();
}
BENCHMARK(BM_SaveStore200Levels)->Unit(benchmark::kMicrosecond);

// Reading the file back and every star and time array out of it.
void BM_LoadStore200Levels(benchmark::State& state) {
    StoreFolder folder;
    {
        LocalDataManager store(folder.path);
        FillStore(store);
        store.Save();
    }
    for (auto _ : state) {
        LocalDataManager store(folder.path);
        benchmark::DoNotOptimize(store.LevelStars());
        benchmark::DoNotOptimize(store.LevelStarsSecondRound());
        benchmark::DoNotOptimize(store.LevelTimes());
        benchmark::DoNotOptimize(store.LevelTimesSecondRound());
    }
}
BENCHMARK(BM_LoadStore200Levels)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
