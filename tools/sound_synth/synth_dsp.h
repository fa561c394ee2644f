#pragma once
// Building blocks of the sounds: a mono buffer of doubles, filters, envelopes and decaying partials.

#include <vector>

namespace synth {

using Buffer = std::vector<double>;

int Samples(double seconds);
double SecondsOf(int samples);

// A two-pole filter (the usual audio-cookbook forms); frequencies in Hz.
class Biquad {
public:
    static Biquad LowPass(double hz, double q = 0.707);
    static Biquad HighPass(double hz, double q = 0.707);
    static Biquad BandPass(double hz, double q);  // peak gain 1
    double Process(double x);
    // Re-tune in place, keeping the filter's state (for sweeps).
    void SetLowPass(double hz, double q = 0.707);
    void SetBandPass(double hz, double q);

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A decaying sine: amplitude e^(-t / decay), frequency gliding exponentially from hz to endHz over the
// decay (no glide when endHz <= 0).
struct Partial {
    double hz = 440;
    double amplitude = 1;
    double decay = 0.2;  // s
    double endHz = 0;
};

// Adds a struck partial starting at sample `start`. With wrap the buffer is a loop and the tail continues at
// its beginning; otherwise it is cut at the end.
void AddPartial(Buffer& out, int start, const Partial& p, bool wrap = false);
// Adds `in` (scaled) at sample `start`, wrapping or cutting as above.
void AddAt(Buffer& out, const Buffer& in, int start, double gain = 1.0, bool wrap = false);

// Attack-decay envelope value at time t: linear rise over attack, then e^(-(t - attack) / decay).
double AttackDecay(double t, double attack, double decay);

// Scales so that the largest magnitude is `peak`; silence stays silence.
void Normalize(Buffer& b, double peak);
// Linear fades at the ends (s), so one-shots start and stop without a click.
void FadeEdges(Buffer& b, double fadeIn, double fadeOut);
void Filter(Buffer& b, Biquad filter);
// Runs the filter over the loop twice and keeps the second pass, so its state at the seam matches.
void FilterLoop(Buffer& b, Biquad filter);

}  // namespace synth
