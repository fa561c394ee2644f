// Engines as trains of firing pulses: each firing strikes the exhaust's resonance and a low thump and
// blows a burst of noise; the cylinder layout sets the rhythm, revs set the rate, and a muffler low-pass
// that opens with load sets the brightness. Loops hold a whole number of engine cycles and wrap their
// tails, so they repeat without a seam.

#include <string>

#include "tools/sound_synth/sound_list.h"
#include "tools/sound_synth/synth_math.h"

namespace synth {
namespace {

struct EngineProfile {
    const char* folder;
    std::vector<double> firings;      // where in one engine cycle each cylinder fires, 0..1
    double idleHz, gasHz, limiterHz;  // engine cycles per second
    double bodyHz;                    // exhaust resonance
    double bodyDecay;                 // s
    double thump;                     // weight of the low thump, 0..1
    double rasp;                      // weight of the noise burst, 0..1
    double muffler;                   // low-pass cut-off at no load, Hz
    std::uint32_t seed;
};

// Two-strokes fire once a cycle at twice the four-strokes' rate; twins and fours fire several times.
const EngineProfile kEngines[] = {
    {"motocross", {0.0}, 24, 78, 100, 950, 0.012, 0.25, 0.8, 1800, 11},
    {"trial", {0.0}, 11, 38, 50, 420, 0.018, 0.5, 0.35, 1100, 12},
    {"royalenfield", {0.0}, 8, 27, 35, 170, 0.035, 1.0, 0.3, 700, 13},
    {"monkey", {0.0}, 15, 52, 68, 720, 0.010, 0.2, 0.45, 1500, 14},
    {"dirtbike", {0.0}, 11, 44, 58, 330, 0.020, 0.6, 0.55, 1200, 15},
    {"vrod", {0.0, 0.42}, 8.5, 29, 39, 140, 0.030, 0.9, 0.4, 650, 16},
    {"phantom", {0.0, 0.25, 0.5, 0.75}, 9, 44, 60, 560, 0.010, 0.3, 0.5, 2200, 17},
};

struct Firing {
    double at;         // sample position
    double amplitude;  // 0..1+
    double load;       // 0..1
};

// One firing: resonance, thump and noise, added at f.at (wrapping in loops).
void AddFiring(Buffer& out, const EngineProfile& e, const Firing& f, Noise& noise, bool wrap) {
    const int start = static_cast<int>(f.at);
    const double tune = 1.0 + 0.03 * noise.Next();
    AddPartial(out, start, {e.bodyHz * tune, f.amplitude, e.bodyDecay * (1.0 - 0.3 * f.load), 0}, wrap);
    AddPartial(out, start, {e.bodyHz * 2.03 * tune, 0.35 * f.amplitude, e.bodyDecay * 0.5, 0}, wrap);
    const double low = e.bodyHz * 0.3 < 45.0 ? 45.0 : e.bodyHz * 0.3;
    AddPartial(out, start, {low, f.amplitude * e.thump, e.bodyDecay * 2.0, low * 0.6}, wrap);
    Buffer burst(static_cast<size_t>(Samples(0.004 + 0.01 * e.bodyDecay / 0.02)));
    Biquad band = Biquad::BandPass(e.bodyHz * 2.5, 0.9);
    for (size_t i = 0; i < burst.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(burst.size());
        burst[i] = band.Process(noise.Next()) * (1.0 - t) * (1.0 - t);
    }
    AddAt(out, burst, start, f.amplitude * e.rasp * (1.5 + f.load), wrap);
}

// The muffler: a low-pass opening with load, then a little drive for grit.
void Shape(Buffer& b, const EngineProfile& e, double load, bool loop) {
    const Biquad muffler = Biquad::LowPass(e.muffler * (1.0 + 1.8 * load), 0.9);
    if (loop)
        FilterLoop(b, muffler);
    else
        Filter(b, muffler);
    Normalize(b, 1.0);
    for (double& v : b)
        v = SoftClip(v * (1.2 + 1.5 * load));
}

enum class Mode { Steady, Overrun, Limiter };

// A loop of whole cycles at cycleHz lasting about `seconds`.
Buffer EngineLoop(const EngineProfile& e, double cycleHz, double seconds, double load, Mode mode,
                  std::uint32_t salt) {
    Noise noise(e.seed * 7919u + salt);
    int cycles = static_cast<int>(seconds * cycleHz + 0.5);
    if (mode == Mode::Limiter) cycles = (cycles + 4) / 5 * 5;  // whole cut patterns
    if (cycles < 1) cycles = 1;
    const int length = Samples(cycles / cycleHz);
    const double period = static_cast<double>(length) / cycles;
    Buffer out(static_cast<size_t>(length), 0.0);
    const double jitter = mode == Mode::Steady && load < 0.5 ? 0.02 : 0.006;  // idles lope a little
    for (int c = 0; c < cycles; ++c) {
        if (mode == Mode::Limiter && c % 5 == 4) {
            // Ignition cut: the limiter's stutter, with a small pop of unburnt mixture.
            Firing pop{(c + 0.3) * period, 0.45, 0.2};
            AddFiring(out, e, pop, noise, true);
            continue;
        }
        for (double f : e.firings) {
            Firing firing{(c + f + jitter * noise.Next()) * period, 1.0 + 0.12 * noise.Next(), load};
            if (firing.at < 0) firing.at += length;
            if (mode == Mode::Overrun) {
                firing.amplitude *= 0.45;
                if (noise.Unit() < 0.18) {  // crackle of the overrun
                    Firing crack{firing.at + period * 0.5, 0.9, 0.0};
                    AddFiring(out, e, crack, noise, true);
                }
            }
            AddFiring(out, e, firing, noise, true);
        }
    }
    Shape(out, e, load, true);
    return out;
}

// The burst when the rear wheel leaves the ground: revs flare from gas to just past the limiter.
Buffer StartLimiter(const EngineProfile& e, double seconds) {
    Noise noise(e.seed * 104729u);
    Buffer out(static_cast<size_t>(Samples(seconds)), 0.0);
    const int n = static_cast<int>(out.size());
    double phase = 0.0;
    size_t next = 0;  // index into the firings of the current cycle
    int cycle = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        const double ease = 1.0 - (1.0 - t) * (1.0 - t) * (1.0 - t);
        phase += Lerp(e.gasHz, e.limiterHz * 1.05, ease) / kRate;
        while (phase >= cycle + e.firings[next]) {
            AddFiring(out, e, {static_cast<double>(i), 1.0 + 0.1 * noise.Next(), 1.0}, noise, false);
            if (++next == e.firings.size()) {
                next = 0;
                ++cycle;
            }
        }
    }
    Shape(out, e, 1.0, false);
    FadeEdges(out, 0.01, seconds * 0.35);
    return out;
}

}  // namespace

void AddEngineSounds(SoundList& out) {
    for (const EngineProfile& e : kEngines) {
        const std::string dir = std::string("bikes/") + e.folder + "/";
        Buffer idle = EngineLoop(e, e.idleHz, 0.45, 0.0, Mode::Steady, 1);
        Normalize(idle, 0.4);
        Buffer gas = EngineLoop(e, e.gasHz, 0.5, 1.0, Mode::Steady, 2);
        Normalize(gas, 0.6);
        Buffer release = EngineLoop(e, (e.idleHz + e.gasHz) * 0.5, 0.5, 0.2, Mode::Overrun, 3);
        Normalize(release, 0.45);
        Buffer limiter = EngineLoop(e, e.limiterHz, 0.35, 1.0, Mode::Limiter, 4);
        Normalize(limiter, 0.55);
        Buffer start = StartLimiter(e, 0.4);
        Normalize(start, 0.6);
        out.push_back({dir + "idle.wav", std::move(idle)});
        out.push_back({dir + "gas.wav", std::move(gas)});
        out.push_back({dir + "release_gas.wav", std::move(release)});
        out.push_back({dir + "limiter.wav", std::move(limiter)});
        out.push_back({dir + "start_limiter.wav", std::move(start)});
    }
}

}  // namespace synth
