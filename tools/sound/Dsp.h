#pragma once
// Small sound-synthesis pieces for the sound generator: a seeded noise source, oscillators,
// envelopes, a biquad filter and a compact reverb. Everything is deterministic.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace content::dsp {

constexpr double kTau = 6.283185307179586;

/// Seeded white noise in -1..1 (xorshift), the same sequence on every run.
class Noise {
  public:
    explicit Noise(uint32_t seed = 0x9E3779B9u) : s_(seed ? seed : 1u) {}
    float Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return static_cast<float>(s_) / 2147483648.f - 1.f;
    }
    /// Uniform in lo..hi.
    float Range(float lo, float hi) { return lo + (hi - lo) * (Next() * 0.5f + 0.5f); }

  private:
    uint32_t s_;
};

/// A phase accumulator; the wave shapes read its phase (0..1).
class Phase {
  public:
    /// Advances by one sample at `freq` Hz and returns the phase before the step.
    double Step(double freq, int rate) {
        double p = phase_;
        phase_ += freq / rate;
        phase_ -= std::floor(phase_);
        return p;
    }

  private:
    double phase_ = 0.0;
};

inline float Sine(double phase) {
    return static_cast<float>(std::sin(kTau * phase));
}
inline float Triangle(double phase) {
    return static_cast<float>(4.0 * std::abs(phase - 0.5) - 1.0);
}
/// A band-limited-enough saw: the first harmonics with a gentle rolloff (sines by recurrence).
inline float SoftSaw(double phase, int harmonics = 8) {
    double x = kTau * phase, c2 = 2.0 * std::cos(x);
    double prev = 0.0, cur = std::sin(x), s = 0.0;
    for (int k = 1; k <= harmonics; ++k) {
        s += cur / k * (1.0 - 0.04 * k);
        double next = c2 * cur - prev;
        prev = cur;
        cur = next;
    }
    return static_cast<float>(s * 0.55);
}

inline double MidiToHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

/// Attack / decay / sustain / release envelope; `held` is how long the note is held (seconds).
inline float Adsr(double t, double a, double d, double s, double r, double held) {
    auto level = [&](double x) {
        if (x < a) return x / a;
        if (x < a + d) return 1.0 - (1.0 - s) * (x - a) / d;
        return s;
    };
    if (t < 0.0) return 0.f;
    if (t <= held) return static_cast<float>(level(t));
    double u = (t - held) / r;
    if (u >= 1.0) return 0.f;
    return static_cast<float>(level(held) * (1.0 - u) * (1.0 - u));
}

/// A quick rise and an exponential fall (`tau` seconds): plucks, knocks and bells.
inline float Pluck(double t, double attack, double tau) {
    if (t < 0.0) return 0.f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / tau));
}

/// A two-pole filter (RBJ cookbook forms), transposed direct form II.
class Biquad {
  public:
    enum class Kind { LowPass, HighPass, BandPass };
    void Set(Kind kind, double freq, double q, int rate) {
        double w = kTau * std::clamp(freq, 10.0, rate * 0.45) / rate, cw = std::cos(w),
               alpha = std::sin(w) / (2.0 * q);
        double b0, b1, b2, a0 = 1.0 + alpha, a1 = -2.0 * cw, a2 = 1.0 - alpha;
        switch (kind) {
            case Kind::LowPass:
                b0 = (1.0 - cw) / 2.0, b1 = 1.0 - cw, b2 = b0;
                break;
            case Kind::HighPass:
                b0 = (1.0 + cw) / 2.0, b1 = -(1.0 + cw), b2 = b0;
                break;
            default:
                b0 = alpha, b1 = 0.0, b2 = -alpha;
                break;
        }
        b0_ = b0 / a0, b1_ = b1 / a0, b2_ = b2 / a0, a1_ = a1 / a0, a2_ = a2 / a0;
    }
    float Process(float x) {
        double y = b0_ * x + z1_;
        z1_ = b1_ * x - a1_ * y + z2_;
        z2_ = b2_ * x - a2_ * y;
        return static_cast<float>(y);
    }

  private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, z1_ = 0, z2_ = 0;
};

/// A small Schroeder reverb: four damped combs in parallel, two allpasses in series.
class Reverb {
  public:
    Reverb(int rate, float size = 1.f, float damping = 0.35f) : damping_(damping) {
        const int combs[4] = {1557, 1617, 1491, 1422}, passes[2] = {556, 441};
        double scale = rate / 44100.0 * size;
        for (int i = 0; i < 4; ++i) comb_[i].assign(static_cast<size_t>(combs[i] * scale), 0.f);
        for (int i = 0; i < 2; ++i) pass_[i].assign(static_cast<size_t>(passes[i] * rate / 44100.0), 0.f);
    }
    /// The wet signal for one input sample.
    float Process(float x, float feedback = 0.82f) {
        float out = 0.f;
        for (int i = 0; i < 4; ++i) {
            auto& buf = comb_[i];
            float y = buf[ci_[i]];
            low_[i] = y * (1.f - damping_) + low_[i] * damping_;
            buf[ci_[i]] = x + low_[i] * feedback;
            ci_[i] = (ci_[i] + 1) % buf.size();
            out += y;
        }
        out *= 0.25f;
        for (int i = 0; i < 2; ++i) {
            auto& buf = pass_[i];
            float b = buf[pi_[i]];
            float y = b - out * 0.5f;
            buf[pi_[i]] = out + b * 0.5f;
            pi_[i] = (pi_[i] + 1) % buf.size();
            out = y;
        }
        return out;
    }

  private:
    std::array<std::vector<float>, 4> comb_;
    std::array<std::vector<float>, 2> pass_;
    std::array<size_t, 4> ci_{};
    std::array<size_t, 2> pi_{};
    std::array<float, 4> low_{};
    float damping_;
};

}  // namespace content::dsp
