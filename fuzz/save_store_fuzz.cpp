// The save-file reader and the value readers behind the store's typed properties.
#include "core/helpers/json_values.h"
#include "core/store/store_file_format.h"
#include "engine/base/log.h"
#include "fuzz/fuzz_seeds.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Copies by iterator range, so zero bytes in the encoded store survive in the seed string.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// A store with many arrays of 2^20 nulls before its own two: a few bytes each, once gigabytes to read.
std::string NullRuns(const StoreDictionary& d, int arrays) {
    std::vector<std::uint8_t> b = store_file::Encode(d);
    // Has the same start as the records built below: 17, then a 32-bit number with its low byte
    // first, here 3. The runs go in just ahead of it; if it were not found, they would land at the
    // end.
    const std::vector<std::uint8_t> keysRecord = {17, 3, 0, 0, 0};
    const auto at = std::search(b.begin(), b.end(), keysRecord.begin(), keysRecord.end());
    std::vector<std::uint8_t> runs;
    // Appends v low byte first: 1u << 20 becomes 0, 0, 16, 0.
    const auto put = [&runs](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            runs.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    // Each pass adds 14 bytes (1 + 4 + 4 + 1 + 4), so 100 arrays take 1400 bytes yet stand for
    // 104,857,600 nulls. Numbering from 100 keeps the arrays distinct from each other and from the
    // 3 searched for above.
    for (int i = 0; i < arrays; ++i) {
        runs.push_back(17);
        put(100 + i);
        put(1u << 20);
        runs.push_back(14);
        put(1u << 20);
    }
    b.insert(at, runs.begin(), runs.end());
    return AsText(b);
}

}  // namespace

// The values are JSON texts of different shapes (number, array, object, date string, null), so
// mutation starts close to what the typed readers accept.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StoreDictionary d;
    d.Set("Coins", "120");
    d.Set("LevelTimes", "[999999.0,23.45]");
    d.Set("LevelRewardsClaimed", R"({"3":true})");
    d.Set("traalaalaa", R"("2026-12-18T02:16:08.1234567+02:00")");
    d.Set("PlayerBikes", "null");
    WriteFuzzSeeds(
        {AsText(store_file::Encode(d)), AsText(store_file::Encode(StoreDictionary{})), NullRuns(d, 100)});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::LogCapture quiet;
    std::string error;
    const auto dictionary = store_file::Decode(std::span(data, size), error);
    if (!dictionary) return 0;
    // What was read writes back and reads again the same.
    std::string again;
    const auto round = store_file::Decode(store_file::Encode(*dictionary), again);
    // Entries are compared, not bytes, since input such as the null runs can decode to a
    // dictionary that is encoded differently.
    if (!round || round->Entries() != dictionary->Entries()) std::abort();
    for (const auto& [key, value] : dictionary->Entries()) {
        if (!value) continue;
        // Every value is tried as every type, whatever its key. A mismatch is expected and its
        // result ignored; i and b are never read afterwards.
        int i;
        bool b;
        std::optional<std::vector<int>> ints;
        std::optional<std::vector<float>> floats;
        std::optional<std::map<int, bool>> claims;
        std::optional<std::map<int, std::string>> secrets;
        engine::DateTime date;
        ReadJson(*value, i, error);
        ReadJson(*value, b, error);
        ReadJson(*value, ints, error);
        // A read can succeed and still leave the optional empty, so both are tested before the
        // dereference.
        if (ReadJson(*value, floats, error) && floats) WriteJson(*floats);
        ReadJson(*value, claims, error);
        ReadJson(*value, secrets, error);
        if (ReadJson(*value, date, error)) WriteJson(date);
    }
    return 0;
}
