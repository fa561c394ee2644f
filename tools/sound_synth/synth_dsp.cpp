/*
 * Shapes sound in plain sample buffers. Generators such as AddPartial add into what a buffer
 * already holds, so calls can be layered, and they do not limit the sum, which leaves the level to
 * a later Normalize. The filters split tuning, which turns a frequency and q into coefficients,
 * from Process, which carries the last two inputs and outputs from sample to sample and so needs
 * samples in order.
 */
#include "tools/sound_synth/synth_dsp.h"

#include <cmath>

#include "tools/sound_synth/synth_math.h"

namespace synth {

int Samples(double seconds) {
    return static_cast<int>(std::floor(seconds * kRate + 0.5));
}

double SecondsOf(int samples) {
    return static_cast<double>(samples) / kRate;
}

namespace {
struct Coefficients {
    double cosW, alpha;
};
Coefficients Prepare(double hz, double q) {
    // The upper limit, 9922.5 Hz, stays below half the sample rate, where Sin(w) and with it alpha
    // would reach zero.
    const double w = Clamp(hz, 10.0, 0.45 * kRate) / kRate;  // cycles per sample
    return {Cos(w), Sin(w) / (2.0 * q)};
}
}  // namespace

Biquad Biquad::LowPass(double hz, double q) {
    Biquad f;
    f.SetLowPass(hz, q);
    return f;
}

// Everything is divided by a0 here so that Process need not do it. The history fields stay
// untouched, which lets a sweep re-tune between samples.
void Biquad::SetLowPass(double hz, double q) {
    const auto [c, alpha] = Prepare(hz, q);
    const double a0 = 1.0 + alpha;
    b0_ = (1.0 - c) / 2.0 / a0;
    b1_ = (1.0 - c) / a0;
    b2_ = b0_;
    a1_ = -2.0 * c / a0;
    a2_ = (1.0 - alpha) / a0;
}

Biquad Biquad::HighPass(double hz, double q) {
    const auto [c, alpha] = Prepare(hz, q);
    Biquad f;
    const double a0 = 1.0 + alpha;
    f.b0_ = (1.0 + c) / 2.0 / a0;
    f.b1_ = -(1.0 + c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - alpha) / a0;
    return f;
}

Biquad Biquad::BandPass(double hz, double q) {
    Biquad f;
    f.SetBandPass(hz, q);
    return f;
}

void Biquad::SetBandPass(double hz, double q) {
    const auto [c, alpha] = Prepare(hz, q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    b1_ = 0.0;
    b2_ = -alpha / a0;
    a1_ = -2.0 * c / a0;
    a2_ = (1.0 - alpha) / a0;
}

double Biquad::Process(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

void AddPartial(Buffer& out, int start, const Partial& p, bool wrap) {
    const int n = static_cast<int>(out.size());
    if (n == 0) return;
    // Until the partial has fallen 80 dB (e^-9.2), at most one pass of a loop.
    int length = Samples(p.decay * 9.2);
    if (wrap && length > n) length = n;
    // Log of the frequency ratio per sample. With hz 120, endHz 45 and decay 0.11 the pitch
    // reaches 45 Hz after 0.11 s and keeps falling at that rate, to about 17 Hz at 0.22 s.
    const double glide = p.endHz > 0 ? Log(p.endHz / p.hz) / (p.decay * kRate) : 0.0;
    double phase = 0.0, hz = p.hz;
    const double step = p.endHz > 0 ? Exp(glide) : 1.0;
    const double fall = Exp(-1.0 / (p.decay * kRate));
    double amplitude = p.amplitude;
    for (int i = 0; i < length; ++i) {
        int at = start + i;
        if (at >= n) {
            if (!wrap) break;
            at %= n;
        }
        // A negative start skips the samples before the buffer, but phase, pitch and amplitude
        // still advance, so the partial enters partway through its decay.
        if (at >= 0) out[static_cast<size_t>(at)] += amplitude * Sin(phase);
        phase += hz / kRate;
        hz *= step;
        amplitude *= fall;
    }
}

// Unlike AddPartial, this does not cap the length: with wrap, an input longer than the buffer goes
// round again and overlaps itself.
void AddAt(Buffer& out, const Buffer& in, int start, double gain, bool wrap) {
    const int n = static_cast<int>(out.size());
    for (size_t i = 0; i < in.size(); ++i) {
        int at = start + static_cast<int>(i);
        if (at >= n) {
            if (!wrap || n == 0) break;
            at %= n;
        }
        if (at >= 0) out[static_cast<size_t>(at)] += gain * in[i];
    }
}

double AttackDecay(double t, double attack, double decay) {
    if (t < 0) return 0.0;
    // An attack of 0 never gets here, so there is no division by zero.
    if (t < attack) return t / attack;
    return Exp(-(t - attack) / decay);
}

void Normalize(Buffer& b, double peak) {
    double largest = 0.0;
    for (double v : b)
        largest = std::fabs(v) > largest ? std::fabs(v) : largest;
    if (largest <= 0.0) return;
    for (double& v : b)
        v *= peak / largest;
}

void FadeEdges(Buffer& b, double fadeIn, double fadeOut) {
    const int n = static_cast<int>(b.size());
    const int in = Samples(fadeIn), out = Samples(fadeOut);
    // The gain starts at 0 and would reach 1 at sample `in`; a buffer shorter than the fade ends
    // before full level.
    for (int i = 0; i < in && i < n; ++i)
        b[static_cast<size_t>(i)] *= static_cast<double>(i) / in;
    for (int i = 0; i < out && i < n; ++i)
        b[static_cast<size_t>(n - 1 - i)] *= static_cast<double>(i) / out;
}

void Filter(Buffer& b, Biquad filter) {
    for (double& v : b)
        v = filter.Process(v);
}

void FilterLoop(Buffer& b, Biquad filter) {
    // The output is dropped and b stays unchanged; this pass only builds up the state that the
    // copy handed to Filter starts from.
    for (double v : b)
        filter.Process(v);
    Filter(b, filter);
}

}  // namespace synth
