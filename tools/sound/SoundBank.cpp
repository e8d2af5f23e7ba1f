/*
 * Builds each named sound on request from a table of recipes. SoundBank::Make looks the name up,
 * runs its recipe to get a raw buffer, then removes DC, fades the ends of effects and sets the
 * peak level. The effect recipes layer a few shared voices (gliding tones, FM bells, wooden bars,
 * brass, filtered noise) into one buffer at chosen start times, some adding reverb at the end.
 * Nothing here caches the audio, so a repeated request renders again.
 */
#include "SoundBank.h"

#include <functional>
#include <map>

#include "Dsp.h"
#include "Music.h"

namespace content {

using namespace dsp;

namespace {

// The voices below step their oscillators and filters at this rate and not at the buffer's own, so
// they may only be given buffers created with kRate.
constexpr int kRate = SoundBank::kEffectRate;

/// An exponential glide from f0 to f1 over `glide` seconds, then held.
struct Glide {
    // Both frequencies must be above zero, since the glide works on their ratio. Equal times give
    // equal musical intervals: 1400 to 350 Hz over 0.55 s passes 700 Hz at 0.275 s. The lower
    // limit on `glide` avoids dividing by zero, and the clamp holds f1 afterwards.
    double f0, f1, glide;
    double at(double t) const {
        return f0 * std::pow(f1 / f0, std::clamp(t / std::max(1e-6, glide), 0.0, 1.0));
    }
};

/// A plucked sine (with some triangle for body) following a glide.
void tone(AudioBuffer& b, double start, Glide f, float gain, double attack, double tau,
          float triangle = 0.f) {
    // Seven decay constants after the attack bring an exponential down to about a thousandth, so
    // the note can stop there without an audible step. `triangle` crossfades between the two
    // waves, from 0 for pure sine to 1 for pure triangle.
    Phase p;
    b.Render(start, attack + tau * 7.0, [&](double t) {
        double ph = p.Step(f.at(t), kRate);
        return gain * Pluck(t, attack, tau) * ((1.f - triangle) * Sine(ph) + triangle * Triangle(ph));
    });
}

/// A two-operator FM bell: bright at the strike, mellowing as it rings.
void bell(AudioBuffer& b, double start, double freq, float gain, double tau, double ratio = 2.0,
          double index = 2.0) {
    // The modulator runs at `ratio` times the pitch and shifts the carrier's phase by up to
    // `index` radians. That depth decays in about a third of `tau`, so the overtones die before
    // the note does. Whole-number ratios give harmonic overtones; others, such as the 1.41 used
    // for tinkles, sound more like metal or glass.
    Phase carrier, mod;
    b.Render(start, tau * 6.0, [&](double t) {
        double i = index * std::exp(-t / (tau * 0.35));
        double m = std::sin(kTau * mod.Step(freq * ratio, kRate));
        return gain * Pluck(t, 0.0015, tau) *
               static_cast<float>(std::sin(kTau * carrier.Step(freq, kRate) + i * m));
    });
}

/// A struck wooden bar: the fundamental and two quickly fading overtones.
void marimba(AudioBuffer& b, double start, double freq, float gain, double tau) {
    // The overtones at 4 and 9.8 times the pitch have fixed decays of 20 ms and 5 ms, whatever
    // `tau` is. They are also scaled by the main envelope, so a longer note lengthens only the
    // fundamental.
    Phase p1, p2, p3;
    b.Render(start, tau * 6.0, [&](double t) {
        float v = Sine(p1.Step(freq, kRate)) +
                  0.35f * Pluck(t, 0.001, 0.02) * Sine(p2.Step(freq * 4.0, kRate)) +
                  0.08f * Pluck(t, 0.0005, 0.005) * Sine(p3.Step(freq * 9.8, kRate));
        return gain * Pluck(t, 0.002, tau) * v;
    });
}

// Wraps a fixed number as a function of time, so it can be passed where noise() expects a moving
// cutoff. The value is captured by copy because the returned function outlives this call.
auto constant(double v) {
    return [v](double) { return v; };
}

/// Filtered noise; `cutoff(t)` and `envelope(t)` shape it over `length` seconds.
void noise(AudioBuffer& b, double start, double length, Biquad::Kind kind, double q, float gain,
           const std::function<double(double)>& cutoff, const std::function<float(double)>& envelope,
           uint32_t seed) {
    Noise n(seed);
    Biquad f;
    b.Render(start, length, [&](double t) {
        // The filter is retuned for each sample so the cutoff can sweep smoothly, while the filter
        // object itself stays outside the lambda and lives for the whole sound.
        f.Set(kind, cutoff(t), q, kRate);
        return gain * envelope(t) * f.Process(n.Next());
    });
}

/// A short filtered noise tick at a fixed cutoff: the click of a hit or a button.
void burst(AudioBuffer& b, double start, Biquad::Kind kind, double cutoff, double q, float gain,
           double attack, double tau, uint32_t seed) {
    noise(
        b, start, attack + tau * 7.0, kind, q, gain, constant(cutoff),
        [attack, tau](double t) { return Pluck(t, attack, tau); }, seed);
}

/// A handful of tiny high bell tinkles scattered over a time window: glass and glitter.
void tinkles(AudioBuffer& b, double from, double to, int count, double lo, double hi, float gain,
             uint32_t seed) {
    // One seeded generator supplies the times, pitches, levels and decays, so adding a draw inside
    // the loop changes the tinkles after it.
    Noise r(seed);
    for (int i = 0; i < count; ++i) {
        // Maps the noise range of -1 to 1 onto 0 to 1 and then onto the window. The window limits
        // where tinkles start; their tails can ring up to about half a second longer.
        double at = from + (to - from) * (r.Next() * 0.5 + 0.5);
        bell(b, at, r.Range(static_cast<float>(lo), static_cast<float>(hi)), gain * r.Range(0.6f, 1.f),
             r.Range(0.03f, 0.08f), 1.41, 1.2);
    }
}

// ---- the sounds ------------------------------------------------------------------------------------

AudioBuffer crashN() {
    // A fast falling click, a short body and a band-passed tick share the same start, so they are
    // heard as one hit.
    AudioBuffer b(kRate, 0.06);
    tone(b, 0.0, {1500, 950, 0.01}, 0.35f, 0.0005, 0.007);
    tone(b, 0.0, {640, 560, 0.03}, 0.6f, 0.001, 0.013, 0.2f);
    burst(b, 0.0, Biquad::Kind::BandPass, 3500, 1.2, 0.5f, 0.0003, 0.003, 11);
    return b;
}

// Same build as crashN but about a third lower in pitch, with low-passed noise in place of the
// band-passed tick, which makes the hit duller.
AudioBuffer crashA() {
    AudioBuffer b(kRate, 0.07);
    tone(b, 0.0, {900, 620, 0.012}, 0.25f, 0.001, 0.009);
    tone(b, 0.0, {430, 380, 0.04}, 0.7f, 0.0015, 0.018, 0.15f);
    burst(b, 0.0, Biquad::Kind::LowPass, 1800, 0.7, 0.25f, 0.0005, 0.004, 12);
    return b;
}

// The body falls two octaves in 60 ms while the tinkles start spread over the first 0.12 s, so the
// thump comes first and the debris trails it.
AudioBuffer breakBlock() {
    AudioBuffer b(kRate, 0.4);
    tone(b, 0.0, {720, 170, 0.06}, 0.8f, 0.001, 0.045, 0.15f);
    burst(b, 0.0, Biquad::Kind::HighPass, 2500, 0.7, 0.22f, 0.001, 0.045, 21);
    tinkles(b, 0.004, 0.12, 7, 2200, 4800, 0.16f, 22);
    b.AddReverb(0.12f, 0.6f);
    return b;
}

// Here the body rises, 380 to 900 Hz, where breakBlock's falls. Fewer and lower tinkles keep it
// softer.
AudioBuffer breakBlockSoft() {
    AudioBuffer b(kRate, 0.3);
    tone(b, 0.0, {380, 900, 0.05}, 0.7f, 0.002, 0.04);
    burst(b, 0.0, Biquad::Kind::LowPass, 1200, 0.7, 0.3f, 0.002, 0.03, 31);
    tinkles(b, 0.01, 0.1, 3, 1200, 2000, 0.14f, 32);
    b.AddReverb(0.12f, 0.6f);
    return b;
}

AudioBuffer addBallObject() {
    AudioBuffer b(kRate, 0.35);
    const double base[3] = {620, 830, 1100};
    // Three pops 50 ms apart, each gliding up by a fifth: 620 to 930, 830 to 1245 and 1100 to 1650
    // Hz.
    for (int i = 0; i < 3; ++i) tone(b, i * 0.05, {base[i], base[i] * 1.5, 0.04}, 0.5f, 0.002, 0.035, 0.25f);
    b.AddReverb(0.15f, 0.7f);
    return b;
}

AudioBuffer beam() {
    AudioBuffer b(kRate, 0.3);
    Phase p, wobble;
    Biquad lp;
    b.Render(0.0, 0.3, [&](double t) {
        // The pitch falls from 2060 Hz towards 260 Hz and is about 920 Hz after 60 ms. The next
        // line wavers it by 3 percent, 30 times a second.
        double f = 1800.0 * std::exp(-t / 0.06) + 260.0;
        f *= 1.0 + 0.03 * Sine(wobble.Step(30.0, kRate));
        lp.Set(Biquad::Kind::LowPass, 6000.0 * std::exp(-t / 0.1) + 500.0, 3.0, kRate);
        // A hold of 0.12 s and a release of 0.12 s end the envelope at 0.24 s, inside the 0.3 s
        // rendered.
        return 0.5f * Adsr(t, 0.002, 0.05, 0.5, 0.12, 0.12) * lp.Process(SoftSaw(p.Step(f, kRate), 10));
    });
    b.AddReverb(0.1f, 0.6f);
    return b;
}

AudioBuffer addBallItem() {
    AudioBuffer b(kRate, 0.8);
    const int notes[4] = {84, 88, 91, 96};
    // A rising C major arpeggio, one bell every 60 ms; the earlier bells keep ringing under the
    // later ones.
    for (int i = 0; i < 4; ++i) bell(b, i * 0.06, MidiToHz(notes[i]), 0.3f, 0.22);
    noise(
        b, 0.0, 0.6, Biquad::Kind::HighPass, 0.7, 0.05f, constant(6500),
        [](double t) { return Adsr(t, 0.05, 0.2, 0.4, 0.3, 0.25); }, 41);
    b.AddReverb(0.25f);
    return b;
}

// Two noise layers, a sweeping whoosh and a steady rumble below 180 Hz, share one envelope so that
// they swell and fade together. The different seeds keep them from being the same noise.
AudioBuffer rocket() {
    AudioBuffer b(kRate, 0.9);
    auto env = [](double t) { return Adsr(t, 0.22, 0.2, 0.5, 0.42, 0.45); };
    noise(
        b, 0.0, 0.9, Biquad::Kind::BandPass, 1.5, 0.9f,
        [](double t) { return t < 0.5 ? 300.0 * std::pow(9.0, t / 0.5) : 2700.0 - 1400.0 * (t - 0.5) / 0.4; },
        env, 51);
    noise(b, 0.0, 0.9, Biquad::Kind::LowPass, 0.8, 0.6f, constant(180), env, 52);
    tone(b, 0.0, {90, 60, 0.6}, 0.25f, 0.15, 0.25);
    b.AddReverb(0.15f);
    return b;
}

AudioBuffer undo() {
    AudioBuffer b(kRate, 0.65);
    // Swells as a square up to full level at 0.45 s, then falls to zero by 0.6 s, like a sound
    // played backwards. The max keeps the level from going negative in the last 20 ms of the 0.62
    // s render.
    auto env = [](double t) {
        if (t < 0.45) return static_cast<float>((t / 0.45) * (t / 0.45));
        return static_cast<float>(std::max(0.0, 1.0 - (t - 0.45) / 0.15));
    };
    noise(
        b, 0.0, 0.62, Biquad::Kind::BandPass, 2.0, 0.7f,
        [](double t) { return 3200.0 * std::pow(600.0 / 3200.0, std::min(1.0, t / 0.55)); }, env, 61);
    Phase p, trem;
    Glide g{1400, 350, 0.55};
    b.Render(0.0, 0.62, [&](double t) {
        // Swings the level between 0.5 and 1, 18 times a second.
        float tremolo = 0.75f + 0.25f * Sine(trem.Step(18.0, kRate));
        return 0.22f * env(t) * tremolo * Triangle(p.Step(g.at(t), kRate));
    });
    b.AddReverb(0.2f);
    return b;
}

// A low thud gliding down almost an octave, with dull noise under it whose cutoff sinks slowly
// from 500 to about 395 Hz.
AudioBuffer downLine() {
    AudioBuffer b(kRate, 0.4);
    tone(b, 0.0, {120, 62, 0.25}, 0.9f, 0.004, 0.11);
    noise(
        b, 0.0, 0.35, Biquad::Kind::LowPass, 0.7, 0.35f, [](double t) { return 500.0 - 300.0 * t; },
        [](double t) { return Adsr(t, 0.02, 0.1, 0.3, 0.2, 0.1); }, 71);
    return b;
}

AudioBuffer turnScore() {
    AudioBuffer b(kRate, 0.07);
    tone(b, 0.0, {1320, 1400, 0.02}, 0.6f, 0.001, 0.016, 0.3f);
    return b;
}

/// A soft brass-like note: a filtered saw whose filter opens with the note.
void brass(AudioBuffer& b, double start, double held, int midi, float gain) {
    double f = MidiToHz(midi);
    Phase p1, p2;
    Biquad lp;
    b.Render(start, held + 0.4, [&](double t) {
        float env = Adsr(t, 0.015, 0.12, 0.75, 0.3, held);
        // The envelope also drives the cutoff, so louder means brighter: 3500 Hz at the peak, 2850
        // Hz at the 0.75 sustain level and back towards 900 Hz in the release.
        lp.Set(Biquad::Kind::LowPass, 900.0 + 2600.0 * env, 0.9, kRate);
        float v = 0.6f * SoftSaw(p1.Step(f, kRate), 12) + 0.4f * Sine(p2.Step(f * 0.5, kRate));
        return gain * env * lp.Process(v);
    });
}

AudioBuffer resultClear() {
    AudioBuffer b(kRate, 1.7);
    const int lead[3] = {67, 72, 76};
    for (int i = 0; i < 3; ++i) brass(b, i * 0.12, 0.09, lead[i], 0.3f);
    // The chord enters at 0.38 s, just after the three lead notes at 0, 0.12 and 0.24 s. Its brass
    // ends at 1.63 s, within the 1.7 s buffer.
    for (int n : {72, 76, 79, 84}) brass(b, 0.38, 0.85, n, 0.18f);
    for (int n : {96, 91, 100}) bell(b, 0.38, MidiToHz(n), 0.1f, 0.35);
    tinkles(b, 0.45, 1.0, 8, 3000, 6000, 0.06f, 81);
    b.AddReverb(0.25f);
    return b;
}

AudioBuffer resultFail() {
    AudioBuffer b(kRate, 1.9);
    // Four gently falling notes; the last one sags and wavers.
    const int notes[4] = {67, 66, 65, 64};
    for (int i = 0; i < 4; ++i) {
        bool last = i == 3;
        double start = i * 0.32, held = last ? 0.8 : 0.26, f = MidiToHz(notes[i]);
        // Oscillators and filter are created anew for each note, so no phase or filter state
        // carries over from the one before.
        Phase p1, p2, vib;
        Biquad lp;
        lp.Set(Biquad::Kind::LowPass, 1600.0, 0.7, kRate);
        b.Render(start, held + 0.5, [&](double t) {
            // Only the last note sags: from 0.25 s on it slides down 0.6 of a semitone over 0.6 s,
            // to about 0.966 of its pitch. Dividing by 12 turns semitones into octaves for the
            // power of two.
            double bend = last ? std::pow(2.0, -0.6 * std::clamp((t - 0.25) / 0.6, 0.0, 1.0) / 12.0) : 1.0;
            double vibrato = 1.0 + (last ? 0.008 : 0.003) * Sine(vib.Step(5.5, kRate));
            double ff = f * bend * vibrato;
            float v = 0.7f * Triangle(p1.Step(ff, kRate)) + 0.3f * Sine(p2.Step(ff * 0.5, kRate));
            return 0.35f * Adsr(t, 0.03, 0.1, 0.8, 0.35, held) * lp.Process(v);
        });
    }
    b.AddReverb(0.22f);
    return b;
}

AudioBuffer warning() {
    AudioBuffer b(kRate, 1.0);
    const double freqs[3] = {988, 784, 988};
    for (int i = 0; i < 3; ++i) {
        Phase p1, p2;
        Biquad lp;
        lp.Set(Biquad::Kind::LowPass, 3500.0, 0.7, kRate);
        double f = freqs[i];
        b.Render(i * 0.33, 0.3, [&](double t) {
            float v = 0.7f * Triangle(p1.Step(f, kRate)) + 0.3f * Sine(p2.Step(f * 2.0, kRate));
            // Hold and release end after 0.23 s while the beeps start 0.33 s apart, which leaves
            // about 0.1 s of silence between them.
            return 0.5f * Adsr(t, 0.01, 0.05, 0.8, 0.05, 0.18) * lp.Process(v);
        });
    }
    return b;
}

// A rising noise sweep builds for 0.3 s, a pop marks the opening, and the bell chord follows 20 ms
// later. The times are absolute, so moving the pop means moving the bells and tinkles too.
AudioBuffer rewardBox() {
    AudioBuffer b(kRate, 1.1);
    noise(
        b, 0.0, 0.35, Biquad::Kind::BandPass, 3.0, 0.5f,
        [](double t) { return 400.0 * std::pow(6.0, std::min(1.0, t / 0.3)); },
        [](double t) { return Adsr(t, 0.2, 0.05, 0.6, 0.1, 0.25); }, 151);
    tone(b, 0.3, {300, 700, 0.04}, 0.6f, 0.002, 0.05);
    for (int n : {84, 88, 91}) bell(b, 0.32, MidiToHz(n), 0.22f, 0.4);
    bell(b, 0.32, MidiToHz(96), 0.14f, 0.4);
    tinkles(b, 0.35, 0.8, 6, 3000, 6000, 0.08f, 152);
    b.AddReverb(0.25f);
    return b;
}

AudioBuffer rubyReceived() {
    AudioBuffer b(kRate, 0.9);
    // Runs up a C major pentatonic scale at 35 ms per note, so the last bell starts at 0.245 s and
    // the rest of the buffer is ringing and shimmer.
    const int run[8] = {84, 86, 88, 91, 93, 96, 98, 100};
    for (int i = 0; i < 8; ++i) bell(b, i * 0.035, MidiToHz(run[i]), 0.2f, 0.18, 3.0, 1.4);
    noise(
        b, 0.0, 0.8, Biquad::Kind::HighPass, 0.7, 0.06f, constant(7000),
        [](double t) { return Adsr(t, 0.05, 0.2, 0.4, 0.3, 0.4); }, 161);
    b.AddReverb(0.3f);
    return b;
}

AudioBuffer itemReceived() {
    AudioBuffer b(kRate, 0.6);
    marimba(b, 0.0, MidiToHz(79), 0.45f, 0.16);
    marimba(b, 0.11, MidiToHz(84), 0.5f, 0.2);
    b.AddReverb(0.15f);
    return b;
}

// The pitch rises here and falls in clickNegative; that direction, together with the brighter
// tick, tells the two apart.
AudioBuffer clickPositive() {
    AudioBuffer b(kRate, 0.1);
    tone(b, 0.0, {520, 820, 0.03}, 0.7f, 0.001, 0.03, 0.2f);
    burst(b, 0.0, Biquad::Kind::BandPass, 4000, 1.0, 0.2f, 0.0002, 0.002, 181);
    return b;
}

AudioBuffer clickNegative() {
    AudioBuffer b(kRate, 0.11);
    tone(b, 0.0, {460, 300, 0.04}, 0.7f, 0.001, 0.035, 0.2f);
    burst(b, 0.0, Biquad::Kind::LowPass, 1500, 0.7, 0.2f, 0.0003, 0.003, 191);
    return b;
}

// Holds how to render a sound and the peak level, in decibels, that Make gives it afterwards.
// Recipes therefore need only balance their own layers, not hit an absolute level.
struct Recipe {
    std::function<AudioBuffer()> make;
    float peakDb;  // repeated ticks and the music sit lower than one-off effects
};

// Built on the first call and shared from then on. The map sorts by key, so the sound table's
// order comes from Names(); a new sound has to be added in both places under the same spelling.
const std::map<std::string, Recipe>& recipes() {
    static const std::map<std::string, Recipe> r = {
        {"BGM", {[] { return Music::Render(SoundBank::kMusicRate); }, -5.f}},
        {"brick_sfx_15", {rewardBox, -3.f}},
        {"brick_sfx_16", {rubyReceived, -3.f}},
        {"brick_sfx_17", {itemReceived, -3.f}},
        {"brick_sfx_18", {clickPositive, -3.f}},
        {"brick_sfx_19", {clickNegative, -3.f}},
        {"Block_Crash_N", {crashN, -5.f}},
        {"Block_Crash_A", {crashA, -5.f}},
        {"Block_Break", {breakBlock, -3.f}},
        {"Block_Break_A", {breakBlockSoft, -3.f}},
        {"Object_Add_Ball", {addBallObject, -3.f}},
        {"Object_Beam", {beam, -3.f}},
        {"Item_Add_Ball", {addBallItem, -3.f}},
        {"Item_Rocket", {rocket, -3.f}},
        {"Item_Undo", {undo, -3.f}},
        {"Stage_DownLine", {downLine, -3.f}},
        {"Stage_TurnScore", {turnScore, -4.f}},
        {"Result_Clear", {resultClear, -3.f}},
        {"Result_Fail", {resultFail, -3.f}},
        {"Warning", {warning, -3.f}},
    };
    return r;
}

}  // namespace

const std::vector<std::string>& SoundBank::Names() {
    static const std::vector<std::string> names = {
        "BGM",           "brick_sfx_15",  "brick_sfx_16", "brick_sfx_17",   "brick_sfx_18",    "brick_sfx_19",
        "Block_Crash_N", "Block_Crash_A", "Block_Break",  "Block_Break_A",  "Object_Add_Ball", "Object_Beam",
        "Item_Add_Ball", "Item_Rocket",   "Item_Undo",    "Stage_DownLine", "Stage_TurnScore", "Result_Clear",
        "Result_Fail",   "Warning"};
    return names;
}

AudioBuffer SoundBank::Make(const std::string& name) {
    auto it = recipes().find(name);
    // An unknown name is not an error: the caller gets a buffer of zero length at the effect rate.
    if (it == recipes().end()) return AudioBuffer(kEffectRate, 0.0);
    AudioBuffer b = it->second.make();
    // The order matters. Removing DC after the fades would lift the faded ends off zero, and both
    // steps can change the peak, so normalising comes last.
    b.RemoveDc();
    // The loop must stay continuous at its seam, so only effects get end fades.
    if (name != "BGM") b.Fade(0.0005, std::min(0.02, b.seconds() * 0.2));
    b.Normalize(it->second.peakDb);
    return b;
}

}  // namespace content
