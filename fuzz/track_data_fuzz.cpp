// The ghost-drive decoder: a compressed drive as stored (JSON), or, by the first byte, the plain text of
// one of its compressed parts, compressed here so that the fuzzer reaches the column and profile readers.
#include "core/ghost/track_data.h"
#include "core/helpers/string_compression.h"
#include "engine/base/log.h"
#include "fuzz/fuzz_seeds.h"

#include <cmath>
#include <cstdlib>

namespace {

// Well-formed parts, used as seeds and as filling for the parts an input does not replace, so that
// decoding can get as far as the part under test.
const std::string kProfile = R"({"N":"a","F":"fi","M":true,"I":[0,1,2,3,4,5]})";
const std::string kColumns = R"({"T":"_40_40","Y":"123_1_","Z":"1_2_3","A":"-32_2_","I":"q_r_a"})";

// Aborts when a decoded drive breaks a rule the rest of the game may rely on. An empty optional is
// a refused drive and passes.
void Check(const std::optional<TrackData>& drive) {
    if (!drive) return;
    if (!drive->Data || drive->Data->empty() || drive->Data->size() > TrackData::kMaxSamples) std::abort();
    // Starting at minus infinity lets the first sample have any finite time. Equal times are
    // allowed: 1.0, 1.0, 1.5 passes, while 1.0, 0.9 aborts.
    float last = -INFINITY;
    for (const TrackDataPoint& p : *drive->Data) {
        // Tested before the order of times, because a NaN compares false and would slip through
        // that test.
        if (!std::isfinite(p.Time) || !std::isfinite(p.Y) || !std::isfinite(p.Z) || !std::isfinite(p.AngleX))
            std::abort();
        if (p.Time < last) std::abort();
        last = p.Time;
    }
    if (drive->Profile.Items && drive->Profile.Items->size() > PlayerProfileCompressed::kMaxItems)
        std::abort();
    if (!IsKnownBike(static_cast<int>(drive->Bike))) std::abort();
    // A decoded drive encodes again.
    if (!drive->GetCompressed()) std::abort();
}

}  // namespace

// The first character of each seed picks the case in the switch below; J has no case of its own
// and so reaches the JSON reader in default.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    TrackDataCompressed c;
    c.T = 1234;
    c.K = StringCompression::Compress("123456_140000");
    c.D = StringCompression::Compress(kColumns);
    c.P = StringCompression::Compress(kProfile);
    c.B = 2;
    WriteFuzzSeeds({"J" + WriteJson(c), "D" + kColumns, "K123456_140000", "P" + kProfile});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte selects the mode; without it, data[0] would be out of range and size - 1
    // would wrap.
    if (size == 0) return 0;
    engine::LogCapture quiet;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    TrackDataCompressed c;
    c.T = 1000;
    c.B = 1;
    c.D = StringCompression::Compress(kColumns);
    c.P = StringCompression::Compress(kProfile);
    std::string error;
    switch (data[0]) {
        case 'D':
            c.D = StringCompression::Compress(text);
            break;
        case 'K':
            c.K = StringCompression::Compress(text);
            break;
        case 'P':
            c.P = StringCompression::Compress(text);
            break;
        case 'Z':
            // Stored as given, so the decompressor itself meets arbitrary bytes, which the D case
            // never hands it.
            c.D = text;
            break;  // compressed text as it arrives
        default:
            if (!ReadJson(text, c, error)) return 0;
    }
    Check(c.GetDecompressed());
    return 0;
}
