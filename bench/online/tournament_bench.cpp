// Goals: a tournament round's downloads and decodes (one drive, seven profiles) from the loopback server in
// under 50 ms; the embedded database answers a read in under 1 ms. Both over the bundled drives and
// profiles, through the game's database client (checks and decodes included).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "core/ghost/track_data.h"
#include "core/progress/item_data_manager.h"
#include "engine/app/application.h"
#include "engine/app/preferences.h"
#include "engine/base/log.h"
#include "online/firebase_common.h"
#include "online/firebase_db.h"
#include "online/services/online_services.h"
#include "online/tournament/tournament_seed.h"
#include "services/service_hub.h"
#include "tests/services/support/loopback_server.h"

namespace {

// A data folder of its own with the online client ready: hosted at `databaseUrl`, or embedded when empty.
class Client {
public:
    explicit Client(const std::string& databaseUrl) {
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        folder_ = std::filesystem::temp_directory_path() / ("tb-bench-online-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        engine::Application::SetPersistentDataPath(folder_);
        engine::Preferences::UseFile(folder_ / "prefs.json");
        if (!databaseUrl.empty())
            std::ofstream(folder_ / "services.json") << nlohmann::json{{"databaseUrl", databaseUrl}}.dump();
        FirebaseCommon::ResetForTests();
        FirebaseCommon::Initialize();
        Drain([] { return FirebaseCommon::IsInitialized(); });
    }
    ~Client() {
        FirebaseCommon::ResetForTests();
        engine::Application::ClearPersistentDataPath();
        std::filesystem::remove_all(folder_);
    }
    // Runs the clients' callbacks until done(), waiting for their answers.
    static bool Drain(const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            services::ServiceHub* hub = OnlineServices::Hub();
            if (hub == nullptr) return false;
            hub->Queue().Drain();
            if (!done()) hub->Queue().WaitForTask(std::chrono::milliseconds(1));
        }
        return done();
    }

private:
    std::filesystem::path folder_;
};

// One round's data as the bracket asks for it: today's drive and seven profiles, each decoded and checked.
void FetchRound(benchmark::State& state) {
    int answered = 0, ok = 0;
    FirebaseDb::GetTournamentDrive(
        1, 0, 3,
        [&](const TrackData& drive) {
            ++answered;
            ok += drive.Data && !drive.Data->empty() ? 1 : 0;
        },
        [&] { ++answered; });
    for (int i = 0; i < 7; ++i) {
        FirebaseDb::GetTournamentProfile(
            100 * i + 7,
            [&](const PlayerProfile&) {
                ++answered;
                ++ok;
            },
            [&] { ++answered; });
    }
    Client::Drain([&] { return answered == 8; });
    if (ok != 8) state.SkipWithError("a download failed");
}

void BM_RoundFromLoopback(benchmark::State& state) {
    ItemDataManager items;
    services::testkit::LoopbackServer server;
    tournament_seed::Apply([&server](const services::DbPath& path, const nlohmann::json& value) {
        server.Tree().Set(path, value);
        return services::SeedOutcome::Seeded;
    });
    Client client(server.DatabaseUrl());
    for (auto _ : state)
        FetchRound(state);
}
BENCHMARK(BM_RoundFromLoopback)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RoundFromEmbedded(benchmark::State& state) {
    ItemDataManager items;
    Client client("");
    for (auto _ : state)
        FetchRound(state);
}
BENCHMARK(BM_RoundFromEmbedded)->Unit(benchmark::kMicrosecond);

// A count, the read a tournament starts with.
void BM_EmbeddedCountRead(benchmark::State& state) {
    Client client("");
    for (auto _ : state) {
        int count = -1;
        FirebaseDb::GetTournamentChildCountForLevel(1, [&](int c) { count = c; });
        Client::Drain([&] { return count >= 0; });
        if (count < 7) state.SkipWithError("no bundled drives");
    }
}
BENCHMARK(BM_EmbeddedCountRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
