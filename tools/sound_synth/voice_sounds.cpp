// The rider's voice by formant synthesis: a buzz of harmonics at the voice's pitch (with a little
// vibrato) and a breath of noise, both sent through three resonances that glide between vowel shapes.

#include "tools/sound_synth/sound_list.h"
#include "tools/sound_synth/synth_math.h"

namespace synth {
namespace {

// One point of the voice's course; values are interpolated linearly between points.
struct Key {
    double t;           // s
    double f0;          // pitch, Hz
    double f1, f2, f3;  // formants, Hz
    double voice;       // buzz level 0..1
    double breath;      // noise level 0..1
};

Key At(const std::vector<Key>& keys, double t) {
    if (t <= keys.front().t) return keys.front();
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t > keys[i].t) continue;
        const Key& a = keys[i - 1];
        const Key& b = keys[i];
        const double u = (t - a.t) / (b.t - a.t);
        return {t,
                Lerp(a.f0, b.f0, u),
                Lerp(a.f1, b.f1, u),
                Lerp(a.f2, b.f2, u),
                Lerp(a.f3, b.f3, u),
                Lerp(a.voice, b.voice, u),
                Lerp(a.breath, b.breath, u)};
    }
    return keys.back();
}

Buffer Speak(const std::vector<Key>& keys, std::uint32_t seed) {
    Noise noise(seed);
    Buffer out(static_cast<size_t>(Samples(keys.back().t)), 0.0);
    Biquad formant[3] = {Biquad::BandPass(500, 6), Biquad::BandPass(1500, 8), Biquad::BandPass(2500, 10)};
    const double gains[3] = {1.0, 0.55, 0.25};
    double phase = 0.0;
    Key k = keys.front();
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = SecondsOf(static_cast<int>(i));
        if (i % 32 == 0) {  // re-tune every 1.5 ms
            k = At(keys, t);
            formant[0].SetBandPass(k.f1, 5);
            formant[1].SetBandPass(k.f2, 8);
            formant[2].SetBandPass(k.f3, 10);
        }
        const double f0 = k.f0 * (1.0 + 0.018 * Sin(5.5 * t));
        phase += f0 / kRate;
        double buzz = 0.0;
        for (int h = 1; h * f0 < 5000.0; ++h)
            buzz += Sin(phase * h) / h;
        const double source = k.voice * buzz + k.breath * 1.5 * noise.Next();
        double v = 0.0;
        for (int f = 0; f < 3; ++f)
            v += gains[f] * formant[f].Process(source);
        out[i] = v;
    }
    Normalize(out, 1.0);
    for (double& v : out)
        v = SoftClip(v * 1.3);
    return out;
}

// A hiss for "ch" and "sh": high-passed noise under a short swell.
void AddHiss(Buffer& out, double at, double seconds, double hz, double gain, std::uint32_t seed) {
    Noise noise(seed);
    Biquad high = Biquad::HighPass(hz, 0.8);
    Buffer hiss(static_cast<size_t>(Samples(seconds)));
    for (size_t i = 0; i < hiss.size(); ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(hiss.size());
        hiss[i] = high.Process(noise.Next()) * Sin(0.5 * t);  // half a sine: swell and fade
    }
    AddAt(out, hiss, Samples(at), gain);
}

Buffer Yeehaw() {
    const std::vector<Key> keys = {
        {0.00, 250, 280, 2200, 2900, 0.0, 0.0},  {0.04, 260, 260, 2300, 3000, 1.0, 0.0},
        {0.12, 300, 300, 2400, 3050, 1.0, 0.0},  {0.30, 340, 310, 2350, 3000, 1.0, 0.0},
        {0.34, 340, 550, 1200, 2500, 0.05, 0.8}, {0.40, 370, 720, 1150, 2600, 1.0, 0.1},
        {0.62, 330, 680, 1000, 2550, 1.0, 0.0},  {0.80, 240, 620, 920, 2500, 0.6, 0.0},
        {0.88, 210, 600, 900, 2500, 0.0, 0.0},
    };
    Buffer b = Speak(keys, 31);
    FadeEdges(b, 0.01, 0.05);
    Normalize(b, 0.9);
    return b;
}

// "Ouch": a falling "ow" into a "ch"; pitch sets the rider's voice.
Buffer Ouch(double pitch, double length, std::uint32_t seed) {
    const double s = length / 0.5;
    const std::vector<Key> keys = {
        {0.00 * s, 300 * pitch, 780, 1250, 2700, 0.0, 0.3},
        {0.03 * s, 320 * pitch, 800, 1250, 2700, 1.0, 0.05},
        {0.16 * s, 340 * pitch, 780, 1200, 2650, 1.0, 0.0},
        {0.30 * s, 270 * pitch, 500, 950, 2500, 1.0, 0.0},
        {0.40 * s, 220 * pitch, 350, 760, 2400, 0.6, 0.0},
        {0.44 * s, 210 * pitch, 330, 740, 2400, 0.0, 0.0},
        {0.50 * s, 200 * pitch, 330, 740, 2400, 0.0, 0.0},
    };
    Buffer b = Speak(keys, seed);
    Normalize(b, 0.8);
    AddHiss(b, 0.41 * s, 0.085 * s, 2600, 0.35, seed + 1);
    FadeEdges(b, 0.005, 0.02);
    Normalize(b, 0.9);
    return b;
}

}  // namespace

void AddVoiceSounds(SoundList& out) {
    out.push_back({"voice/yeehaw.wav", Yeehaw()});
    out.push_back({"voice/ouch_1.wav", Ouch(1.0, 0.5, 41)});
    out.push_back({"voice/ouch_2.wav", Ouch(0.72, 0.62, 43)});
}

}  // namespace synth
