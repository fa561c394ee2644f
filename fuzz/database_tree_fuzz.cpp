// The database tree and the reading of outside JSON: bounded parsing, path parsing, and the embedded
// tree's write-then-read, which must give a value that reads back unchanged when written again.
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/base/log.h"
#include "fuzz/fuzz_seeds.h"
#include "services/core/bounded_json.h"
#include "services/database/db_path.h"
#include "services/database/tree_store.h"

namespace {

// Built on first use and shared by every input the process runs, so what one input writes stays
// until the next one clears the root.
services::TreeStore& Store() {
    static services::TreeStore store(":memory:");
    return store;
}

// A failed read of the root aborts: the tree has to be readable after whatever was written to it.
nlohmann::json ReadRoot() {
    nlohmann::json value;
    if (!Store().Get(services::DbPath(), {}, value).Ok()) std::abort();
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    WriteFuzzSeeds({
        "a/b\n{\"T\":31520,\"K\":\"\",\"D\":\"H4sI\",\"P\":\"H4sI\",\"B\":2}",
        "l_1\n{\"ChildCount\":3,\"R_0\":{\"D_0\":{\"T\":1}}}",
        "\n[1,null,{\"0\":\"a\",\"2\":[true,false]},[],{}]",
        "x\n{\"5\":1,\"01\":2,\"-1\":3}",
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    if (newline == std::string_view::npos) return 0;
    const auto path = services::DbPath::Parse(input.substr(0, newline));
    nlohmann::json value;
    // The path result is looked at only after this parse, so the JSON parser is exercised even by
    // inputs whose path is refused.
    if (!services::ParseJsonBounded(input.substr(newline + 1), value, {64 * 1024, 40})) return 0;
    if (!path) return 0;
    for (const std::string& key : path->Segments()) {
        if (!services::IsValidDbKey(key)) std::abort();
    }

    // Null at the root drops what the previous input left, so a finding depends on this input
    // alone.
    Store().Set(services::DbPath(), nullptr);
    // A refused write is an ordinary outcome here. The write of first below may not fail, because
    // it is the tree's own output.
    if (!Store().Set(*path, value).Ok()) return 0;
    const nlohmann::json first = ReadRoot();
    if (!services::IsValidDbValue(first, 0)) std::abort();
    if (!Store().Set(services::DbPath(), first).Ok()) std::abort();
    // Compared with first, not with value: the tree may store a value in another shape than it was
    // given.
    if (ReadRoot() != first) std::abort();
    return 0;
}
