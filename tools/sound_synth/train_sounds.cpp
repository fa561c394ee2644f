// The train's sounds: a two-note horn blown once as the locomotive appears, and a running loop of wheel
// rumble with the clack of the rail joints, whole joint periods long so that it repeats without a seam.

#include "tools/sound_synth/sound_list.h"
#include "tools/sound_synth/synth_math.h"

namespace synth {
namespace {

// A reedy note: a saw-like stack of harmonics with a slow swell and release.
void AddHornNote(Buffer& out, double hz, double seconds, double gain) {
    const int length = Samples(seconds);
    for (int i = 0; i < length && i < static_cast<int>(out.size()); ++i) {
        const double t = SecondsOf(i);
        const double env = (t < 0.08 ? t / 0.08 : 1.0) * (t > seconds - 0.25 ? (seconds - t) / 0.25 : 1.0);
        double v = 0.0;
        for (int h = 1; h <= 7; ++h)
            v += Sin(hz * h * t) / h;
        out[static_cast<size_t>(i)] += gain * env * v;
    }
}

Buffer Horn() {
    Buffer b(static_cast<size_t>(Samples(1.5)), 0.0);
    AddHornNote(b, 311.1, 1.4, 0.5);  // E flat 4
    AddHornNote(b, 370.0, 1.4, 0.4);  // F sharp 4: the minor third of a diesel horn
    Filter(b, Biquad::LowPass(2400));
    for (double& v : b)
        v = SoftClip(v);
    Normalize(b, 0.8);
    FadeEdges(b, 0.002, 0.05);
    return b;
}

Buffer Rumble() {
    // Two joint passes (front and rear bogie) every 0.6 s, twice over.
    constexpr double kPeriod = 0.6;
    Buffer b(static_cast<size_t>(Samples(2 * kPeriod)), 0.0);
    Noise noise(121);
    for (double& v : b)
        v = 0.5 * noise.Next();
    FilterLoop(b, Biquad::LowPass(180, 0.9));
    for (int pass = 0; pass < 2; ++pass) {
        for (const double at : {0.0, 0.14}) {
            const int start = Samples(pass * kPeriod + at);
            AddPartial(b, start, {160, 0.6, 0.03, 90}, true);
            AddPartial(b, start, {720, 0.25, 0.015, 0}, true);
        }
    }
    Normalize(b, 0.7);
    return b;
}

}  // namespace

void AddTrainSounds(SoundList& out) {
    out.push_back({"trains/horn.wav", Horn()});
    out.push_back({"trains/rumble.wav", Rumble()});
}

}  // namespace synth
