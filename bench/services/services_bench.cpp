// Goals: the embedded database answers a read in under 1 ms; a tournament round's downloads (one drive
// of about 10 KB and seven profiles) from the loopback server in under 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "services/database/local_database.h"
#include "services/database/rest_database.h"
#include "services/http/http_client.h"
#include "tests/services/support/loopback_server.h"
#include "tests/services/support/queue_wait.h"

namespace {

using namespace services;
using nlohmann::json;

// A drive as the game stores it: finish time in ms, compressed texts of deaths, samples and profile.
json Drive(int seed) {
    std::string samples;
    // A fixed start value per seed makes the text repeatable: the same drive has the same content
    // in each run, so timings can be compared.
    std::uint32_t noise = 12345u + static_cast<std::uint32_t>(seed);
    static constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 10'000; ++i) {
        // Unsigned arithmetic wraps at 32 bits by definition, which this generator relies on. The
        // text is noise rather than one repeated letter, so it behaves like compressed data.
        noise = noise * 1664525u + 1013904223u;
        // The shift leaves the top 6 bits, 0 to 63, so the index covers the 64 characters and
        // cannot reach the terminating zero.
        samples += kBase64[noise >> 26];
    }
    return json{{"T", 31520 + seed},
                {"K", "H4sIAAAAAAAAAzM0MjAyNDI1AAB9n6VbCQAAAA=="},
                {"D", samples},
                {"P", "H4sIAAAAAAAAA6tW8lOyUjIyMjJQ0lFyy8lPBzKyUotLMvPzlGoBAF2DvUEgAAAA"},
                {"B", 2}};
}

std::string Profile(int slot) {
    return "H4sIAAAAAAAAA6tW8lOyUjIyMjJQ0lFyy8lPBzKyUotLMvPzlGoBAF2DvUEgAAAA" + std::to_string(slot);
}

// A tree as big as a season of tournaments: 13 levels x 30 drives and 1000 profiles.
json Season() {
    json tree;
    json& versions = tree["PROD"]["Multiplayer"]["Tournaments"]["Versions"]["1_0_0"];
    for (int level = 0; level < 13; ++level) {
        json& node = versions["l_" + std::to_string(level)];
        node["ChildCount"] = 30;
        for (int drive = 0; drive < 30; ++drive) {
            // Drives are split into groups of ten: drive 14 of level 6 lands in R_1/D_4 with seed
            // 6 * 30 + 14 = 194, so its T is 31714.
            node["R_" + std::to_string(drive / 10)]["D_" + std::to_string(drive % 10)] =
                Drive(level * 30 + drive);
        }
    }
    json& profiles = tree["PROD"]["Multiplayer"]["Tournaments"]["Profiles"]["V_1"];
    for (int slot = 0; slot < 1000; ++slot)
        profiles["p_" + std::to_string(slot)] = Profile(slot);
    return tree;
}

// Must name a node that Season() builds, here drive 14 of level 6. If the loops there shrink or
// the keys change, both benchmarks report a failed read.
const DbPath kDrive = *DbPath::Parse("PROD/Multiplayer/Tournaments/Versions/1_0_0/l_6/R_1/D_4");
const DbPath kCount = *DbPath::Parse("PROD/Multiplayer/Tournaments/Versions/1_0_0/l_6/ChildCount");
DbPath ProfilePath(int slot) {
    return DbPath::Parse("PROD/Multiplayer/Tournaments/Profiles/V_1")->Child("p_" + std::to_string(slot));
}

void BM_LocalDatabaseRead(benchmark::State& state, const DbPath& path) {
    // The process id keeps two benchmark processes running at once out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("tb-bench-db-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    {
        // The inner scope destroys the database, then its queue, before the folder under them is
        // removed.
        MainThreadQueue queue;
        LocalDatabase database(queue, folder / "realtime.db");
        database.Set(DbPath(), Season());
        // Drained before the timed loop, so callbacks left over from the write are not counted as
        // reading.
        queue.Drain();
        for (auto _ : state) {
            bool answered = false;
            database.Get(path, [&](const DbReadResult& result) { answered = result.Exists(); });
            queue.Drain();
            if (!answered) state.SkipWithError("read failed");
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_LocalDatabaseRead, Drive10KB, kDrive)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LocalDatabaseRead, ChildCount, kCount)->Unit(benchmark::kMicrosecond);

void BM_LoopbackRoundDownloads(benchmark::State& state) {
    testkit::LoopbackServer server;
    server.Tree().Set(DbPath(), Season());
    MainThreadQueue queue;
    HttpClient http(queue);
    RestDatabase database(http, {*ServiceUrl::Parse(server.DatabaseUrl()), {}, {}});
    for (auto _ : state) {
        int answered = 0;
        int ok = 0;
        // Failed answers are counted too, so the wait below ends on an error and ok tells the two
        // cases apart. The lambda refers to this iteration's counters, so the eight answers must
        // arrive before the iteration ends.
        const auto done = [&](const DbReadResult& result) {
            ++answered;
            if (result.Exists()) ++ok;
        };
        database.Get(kDrive, done);
        // Slots 7, 107 and so on up to 607, spread over the 1000 that Season() writes. The
        // requests are all issued before the wait, so the round is timed as a whole.
        for (int i = 0; i < 7; ++i)
            database.Get(ProfilePath(100 * i + 7), done);
        testkit::DrainUntil(queue, [&] { return answered == 8; });
        if (ok != 8) state.SkipWithError("a download failed");
    }
}
BENCHMARK(BM_LoopbackRoundDownloads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
