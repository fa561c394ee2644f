// Two short loops: a calm one for the menu and a driving one for the levels. Notes are laid on a beat
// grid of whole samples, and every note's tail wraps to the start, so the loops repeat without a seam.

#include "tools/sound_synth/sound_list.h"
#include "tools/sound_synth/synth_math.h"

namespace synth {
namespace {

double Midi(int note) {
    return 440.0 * Semitones(note - 69);
}

class Track {
public:
    Track(int beats, int samplesPerBeat)
        : beat_(samplesPerBeat),
          out_(static_cast<size_t>(beats) * static_cast<size_t>(samplesPerBeat), 0.0) {}

    int At(double beat) const { return static_cast<int>(beat * beat_ + 0.5); }

    // A plucked note: harmonics that die faster the higher they are.
    void Pluck(double beat, int note, double gain) {
        const double hz = Midi(note);
        for (int h = 1; h <= 6 && h * hz < 8000.0; ++h)
            AddPartial(out_, At(beat), {hz * h, gain / h, 0.45 / h, 0}, true);
    }

    // A held note with soft edges; `bright` adds upper harmonics (a square-ish lead at 1).
    void Hold(double beat, double beats, int note, double gain, double attack, double bright) {
        const double hz = Midi(note);
        const int start = At(beat), length = At(beat + beats) - start;
        const int rise = Samples(attack), fall = Samples(0.08);
        const int n = static_cast<int>(out_.size());
        for (int i = 0; i < length + fall; ++i) {
            double env = i < rise ? static_cast<double>(i) / rise : 1.0;
            if (i >= length) env *= 1.0 - static_cast<double>(i - length) / fall;
            const double p = hz * SecondsOf(i);
            // Two voices a few cents apart give the pad its width.
            double v = Sin(p) + Sin(p * 1.003);
            for (int h = 3; h <= 9 && h * hz < 6000.0; h += 2)
                v += bright * (Sin(p * h) + Sin(p * h * 1.003)) / h;
            v += (1.0 - bright) * 0.3 * (Sin(2 * p) + Sin(2 * p * 1.003));
            out_[static_cast<size_t>((start + i) % n)] += gain * 0.5 * env * v;
        }
    }

    void Bass(double beat, int note, double gain) {
        const double hz = Midi(note);
        AddPartial(out_, At(beat), {hz, gain, 0.35, 0}, true);
        AddPartial(out_, At(beat), {hz * 2, gain * 0.45, 0.2, 0}, true);
        AddPartial(out_, At(beat), {hz * 3, gain * 0.2, 0.1, 0}, true);
    }

    void Kick(double beat, double gain) { AddPartial(out_, At(beat), {120, gain, 0.11, 45}, true); }

    void Snare(double beat, double gain, std::uint32_t seed) {
        AddPartial(out_, At(beat), {190, gain * 0.5, 0.05, 0}, true);
        NoiseHit(beat, 0.09, Biquad::BandPass(1900, 0.8), gain * 1.4, seed);
    }

    void Hat(double beat, double gain, std::uint32_t seed) {
        NoiseHit(beat, 0.018, Biquad::HighPass(7000, 0.8), gain, seed);
    }

    Buffer Finish(double peak) {
        Biquad warm = Biquad::LowPass(7000, 0.7);
        FilterLoop(out_, warm);
        Normalize(out_, 1.0);
        for (double& v : out_)
            v = SoftClip(v * 1.1);
        Normalize(out_, peak);
        return std::move(out_);
    }

private:
    void NoiseHit(double beat, double decay, Biquad filter, double gain, std::uint32_t seed) {
        Noise noise(seed);
        const int n = static_cast<int>(out_.size()), start = At(beat), length = Samples(decay * 7.0);
        for (int i = 0; i < length; ++i) {
            const double env = Exp(-SecondsOf(i) / decay);
            out_[static_cast<size_t>((start + i) % n)] += gain * env * filter.Process(noise.Next());
        }
    }

    int beat_;
    Buffer out_;
};

// 120 beats a minute (11025 samples a beat): C, A minor, F, G, a bar each.
Buffer MenuTrack() {
    Track t(16, kRate / 2);
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int roots[4] = {36, 33, 29, 31};
    const int arpeggio[8] = {0, 1, 2, 1, 0, 2, 1, 2};  // chord tone per eighth
    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * 4.0;
        for (int note : chords[bar])
            t.Hold(b0, 3.8, note, 0.16, 0.35, 0.0);
        t.Bass(b0, roots[bar], 0.6);
        t.Bass(b0 + 2.5, roots[bar] + 12, 0.35);
        for (int e = 0; e < 8; ++e)
            t.Pluck(b0 + 0.5 * e, chords[bar][arpeggio[e]] + 12, e % 2 == 0 ? 0.32 : 0.22);
        t.Hat(b0 + 1.0, 0.05, 200 + bar);
        t.Hat(b0 + 3.0, 0.05, 210 + bar);
    }
    return t.Finish(0.55);
}

// 150 beats a minute (8820 samples a beat) in A minor: A minor, F, C, G under a pentatonic riff.
Buffer RideTrack() {
    Track t(16, kRate * 2 / 5);
    const int roots[4] = {33, 29, 36, 31};
    // The riff: (eighth, note) pairs per bar; the last bar turns it around.
    const int riff[4][5][2] = {
        {{0, 69}, {2, 72}, {3, 74}, {4, 76}, {6, 74}},
        {{0, 72}, {2, 69}, {3, 72}, {4, 74}, {6, 72}},
        {{0, 67}, {2, 72}, {3, 76}, {4, 79}, {6, 76}},
        {{0, 74}, {2, 71}, {3, 74}, {4, 79}, {5, 76}},
    };
    for (int bar = 0; bar < 4; ++bar) {
        const double b0 = bar * 4.0;
        for (int beat = 0; beat < 4; ++beat) {
            if (beat == 0 || beat == 2) t.Kick(b0 + beat, 1.0);
            if (beat == 1 || beat == 3) t.Snare(b0 + beat, 0.55, 300 + bar * 4 + beat);
        }
        t.Kick(b0 + 2.5, 0.7);
        for (int e = 0; e < 8; ++e) {
            t.Hat(b0 + 0.5 * e, e % 2 ? 0.09 : 0.14, 400 + bar * 8 + e);
            t.Bass(b0 + 0.5 * e, roots[bar] + (e == 7 ? 12 : 0), 0.45);
        }
        for (const auto& [eighth, note] : riff[bar])
            t.Hold(b0 + 0.5 * eighth, 0.45, note, 0.1, 0.01, 1.0);
    }
    return t.Finish(0.55);
}

}  // namespace

void AddMusic(SoundList& out) {
    out.push_back({"music/menu.wav", MenuTrack()});
    out.push_back({"music/ride.wav", RideTrack()});
}

}  // namespace synth
