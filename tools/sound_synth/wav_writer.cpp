/*
 * Builds a whole WAVE file in memory: a 44-byte header whose sizes come from the sample count,
 * then the samples, with every number stored low byte first.
 */
#include <cmath>

#include "tools/sound_synth/sound_list.h"
#include "tools/sound_synth/synth_math.h"

namespace synth {
namespace {
void Put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xff));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}
// Copies exactly four characters and no terminator.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    out.insert(out.end(), tag, tag + 4);
}
}  // namespace

std::vector<std::uint8_t> EncodeWav(const Buffer& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);  // bytes per second
    Put16(out, 2);          // bytes per frame
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (double v : samples) {
        // Scaling by 32767 keeps both ends symmetric: 1 gives 32767 and -1 gives -32767.
        const double scaled = std::floor(Clamp(v, -1.0, 1.0) * 32767.0 + 0.5);
        // Goes through a signed integer because converting a negative double straight to unsigned
        // is undefined.
        Put16(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(scaled)) & 0xffff);
    }
    return out;
}

}  // namespace synth
