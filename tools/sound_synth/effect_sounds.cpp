// Short effects: hits and breaks from noise and struck partials, signals from plain tones and bells.

#include "tools/sound_synth/sound_list.h"
#include "tools/sound_synth/synth_math.h"

namespace synth {
namespace {

// Noise through a filter under an attack-decay envelope, added at `at` seconds.
void AddNoiseHit(Buffer& out, double at, double attack, double decay, Biquad filter, double gain,
                 std::uint32_t seed) {
    Noise noise(seed);
    const int start = Samples(at);
    const int length = Samples(attack + decay * 7.0);
    for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i) {
        const double env = AttackDecay(SecondsOf(i), attack, decay);
        out[static_cast<size_t>(start + i)] += gain * env * filter.Process(noise.Next());
    }
}

// A bell or chime: a fundamental with a few inharmonic partials that die faster.
void AddBell(Buffer& out, double at, double hz, double gain, double decay) {
    const int start = Samples(at);
    AddPartial(out, start, {hz, gain, decay, 0});
    AddPartial(out, start, {hz * 2.0, gain * 0.4, decay * 0.5, 0});
    AddPartial(out, start, {hz * 2.76, gain * 0.25, decay * 0.3, 0});
    AddPartial(out, start, {hz * 5.4, gain * 0.1, decay * 0.15, 0});
}

// A plain tone with a few odd harmonics (a soft square) and a short attack and release.
void AddTone(Buffer& out, double at, double seconds, double hz, double gain) {
    const int start = Samples(at), length = Samples(seconds);
    const int edge = Samples(0.006);
    for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i) {
        const double p = hz * SecondsOf(i);
        double v = Sin(p) + Sin(3 * p) / 5.0 + Sin(5 * p) / 12.0;
        if (i < edge) v *= static_cast<double>(i) / edge;
        if (length - i < edge) v *= static_cast<double>(length - i) / edge;
        out[static_cast<size_t>(start + i)] += gain * v;
    }
}

Buffer Make(double seconds) {
    return Buffer(static_cast<size_t>(Samples(seconds)), 0.0);
}

Buffer Finish(Buffer b, double peak) {
    for (double& v : b)
        v = SoftClip(v);
    Normalize(b, peak);
    FadeEdges(b, 0.001, 0.02);
    return b;
}

Buffer Crash() {
    Buffer b = Make(1.1);
    AddPartial(b, 0, {95, 1.0, 0.12, 40});                             // the body hits the ground
    AddNoiseHit(b, 0.0, 0.002, 0.09, Biquad::LowPass(1800), 1.6, 51);  // dirt and plastic
    const double clanks[] = {0.0, 0.13, 0.31};                         // the bike bouncing
    for (int i = 0; i < 3; ++i) {
        const double g = 0.5 / (1 + i);
        const int at = Samples(clanks[i]);
        AddPartial(b, at, {523.0 + 40 * i, g, 0.18, 0});
        AddPartial(b, at, {1311.0 - 60 * i, g * 0.7, 0.11, 0});
        AddPartial(b, at, {2087.0 + 90 * i, g * 0.5, 0.07, 0});
        AddPartial(b, at, {3320, g * 0.3, 0.05, 0});
    }
    AddNoiseHit(b, 0.12, 0.05, 0.25, Biquad::BandPass(900, 0.7), 0.5, 52);  // scraping along
    return Finish(b, 0.95);
}

Buffer Landing() {
    Buffer b = Make(0.4);
    AddPartial(b, 0, {90, 1.0, 0.07, 45});
    AddNoiseHit(b, 0.0, 0.001, 0.03, Biquad::LowPass(900), 1.0, 61);
    AddPartial(b, Samples(0.045), {230, 0.35, 0.04, 0});  // the suspension bottoming
    AddPartial(b, Samples(0.045), {610, 0.15, 0.025, 0});
    return Finish(b, 0.9);
}

Buffer BoxShatter() {
    Buffer b = Make(0.7);
    Noise n(71);
    for (int i = 0; i < 9; ++i) {
        // One draw per statement, so the order of the draws is fixed.
        const double early = n.Unit();
        const double at = 0.25 * early * n.Unit();  // most cracks come early
        const double decay = 0.012 + 0.02 * n.Unit();
        const double crackHz = 900 + 1800 * n.Unit();
        const double woodHz = 280 + 260 * n.Unit();
        AddNoiseHit(b, at, 0.001, decay, Biquad::BandPass(crackHz, 2.0), 0.8,
                    72 + static_cast<std::uint32_t>(i));
        AddPartial(b, Samples(at), {woodHz, 0.3, 0.03, 0});  // hollow wood
    }
    return Finish(b, 0.9);
}

Buffer Explosion() {
    Buffer b = Make(1.6);
    Noise noise(81);
    Biquad low = Biquad::LowPass(2500, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        const double t = SecondsOf(static_cast<int>(i));
        low.SetLowPass(2500 * Exp(-t / 0.35) + 150, 0.7);
        b[i] += 2.0 * AttackDecay(t, 0.004, 0.35) * low.Process(noise.Next());
    }
    AddPartial(b, 0, {55, 1.2, 0.4, 30});
    return Finish(b, 0.95);
}

Buffer Checkpoint() {
    Buffer b = Make(0.7);
    AddBell(b, 0.0, 784, 0.6, 0.25);   // G5
    AddBell(b, 0.09, 1047, 0.7, 0.3);  // C6
    return Finish(b, 0.8);
}

Buffer Gun() {
    Buffer b = Make(0.45);
    AddNoiseHit(b, 0.0, 0.0005, 0.006, Biquad::HighPass(500), 1.5, 91);
    AddNoiseHit(b, 0.0, 0.001, 0.05, Biquad::BandPass(1200, 1.2), 1.0, 92);
    AddPartial(b, 0, {150, 0.6, 0.05, 70});
    return Finish(b, 0.9);
}

// A bullet striking something hard: a dull knock and a whine falling away.
Buffer Ricochet(double hz, std::uint32_t seed) {
    Buffer b = Make(0.4);
    AddNoiseHit(b, 0.0, 0.0005, 0.02, Biquad::BandPass(900, 1.0), 0.9, seed);
    AddPartial(b, Samples(0.01), {hz, 0.35, 0.15, hz * 0.45});
    return Finish(b, 0.8);
}

Buffer Beep(double hz, double seconds) {
    Buffer b = Make(seconds + 0.02);
    AddTone(b, 0.0, seconds, hz, 1.0);
    return Finish(b, 0.7);
}

Buffer Click() {
    Buffer b = Make(0.06);
    AddPartial(b, 0, {1900, 0.7, 0.008, 0});
    AddNoiseHit(b, 0.0, 0.0003, 0.002, Biquad::HighPass(2000), 0.6, 101);
    return Finish(b, 0.7);
}

Buffer SecretFound() {
    Buffer b = Make(1.0);
    const double notes[] = {1047, 1319, 1568, 2093};  // C6 E6 G6 C7
    for (int i = 0; i < 4; ++i)
        AddBell(b, 0.07 * i, notes[i], 0.5 + 0.1 * i, 0.3);
    AddNoiseHit(b, 0.21, 0.05, 0.15, Biquad::HighPass(6000), 0.12, 111);  // sparkle
    return Finish(b, 0.85);
}

}  // namespace

void AddEffectSounds(SoundList& out) {
    out.push_back({"fx/crash.wav", Crash()});
    out.push_back({"fx/landing.wav", Landing()});
    out.push_back({"fx/box_shatter.wav", BoxShatter()});
    out.push_back({"fx/explosion.wav", Explosion()});
    out.push_back({"fx/checkpoint.wav", Checkpoint()});
    out.push_back({"fx/gun.wav", Gun()});
    out.push_back({"fx/impact_1.wav", Ricochet(2400, 121)});
    out.push_back({"fx/impact_2.wav", Ricochet(3100, 122)});
    out.push_back({"fx/countdown_beep.wav", Beep(880, 0.16)});
    out.push_back({"fx/countdown_go.wav", Beep(1760, 0.45)});
    out.push_back({"fx/ui_click.wav", Click()});
    out.push_back({"fx/secret_found.wav", SecretFound()});
}

}  // namespace synth
