// The save-file reader and the value readers behind the store's typed properties.
#include "core/helpers/json_values.h"
#include "core/store/store_file_format.h"
#include "engine/base/log.h"
#include "fuzz/fuzz_seeds.h"

#include <cstdlib>

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StoreDictionary d;
    d.Set("Coins", "120");
    d.Set("LevelTimes", "[999999.0,23.45]");
    d.Set("LevelRewardsClaimed", R"({"3":true})");
    d.Set("traalaalaa", R"("2026-12-18T02:16:08.1234567+02:00")");
    d.Set("PlayerBikes", "null");
    WriteFuzzSeeds({AsText(store_file::Encode(d)), AsText(store_file::Encode(StoreDictionary{}))});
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
    if (!round || round->Entries() != dictionary->Entries()) std::abort();
    for (const auto& [key, value] : dictionary->Entries()) {
        if (!value) continue;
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
        if (ReadJson(*value, floats, error) && floats) WriteJson(*floats);
        ReadJson(*value, claims, error);
        ReadJson(*value, secrets, error);
        if (ReadJson(*value, date, error)) WriteJson(date);
    }
    return 0;
}
