/*
 * Synthesises the stage music note by note into one buffer. Music::Render walks the chord table
 * bar by bar, and small instrument functions mix pad, bass, arpeggio, shaker and kick into the
 * shared buffer at absolute times in seconds. The two bell parts follow from their own note lists,
 * timed in beats. Reverb, the loop fold and DC removal run last and in that order, because the
 * fold must also catch the reverb tail.
 */
#include "Music.h"

#include <array>
#include <vector>

#include "Dsp.h"

namespace content {

using namespace dsp;

namespace {

struct Chord {
    int bass;
    std::array<int, 3> pad;  // MIDI notes of the pad voicing
};

// Two eight-bar phrases: C G/B Am F C G F G, then Am F C G Am F Dm G (back to C).
const Chord kC{36, {55, 60, 64}}, kGb{35, {55, 59, 62}}, kAm{45, {57, 60, 64}}, kF{41, {57, 60, 65}},
    kG{43, {55, 59, 62}}, kDm{38, {57, 62, 65}};
// Indexed by bar number, so its length has to stay equal to Music::kBars.
const std::array<Chord, 16> kBarsChords = {kC,  kGb, kAm, kF, kC,  kG, kF,  kG,
                                           kAm, kF,  kC,  kG, kAm, kF, kDm, kG};

// Both times are in beats. For the melody, length only stretches the bell's decay; it does not cut
// the note off.
struct Note {
    double beat, length;
    int midi;
};
// The bell melody of the second phrase (beats from its start).
const std::vector<Note> kMelody = {
    {0, 1, 76},  {1, 1, 81},  {2, 1, 79},    {3, 1, 76},     {4, 1.5, 77}, {5.5, .5, 76}, {6, 2, 72},
    {8, 1, 76},  {9, 1, 79},  {10, 1.5, 84}, {11.5, .5, 83}, {12, 3, 79},  {16, 1, 81},   {17, 1, 79},
    {18, 1, 76}, {19, 1, 72}, {20, 1, 74},   {21, 1, 77},    {22, 2, 81},  {24, 1, 79},   {25, 1, 77},
    {26, 1, 76}, {27, 1, 74}, {28, 2, 74},   {30, 1, 71},    {31, 1, 67}};
// Sparse high chimes over the first phrase.
const std::vector<Note> kChimes = {{2.5, 1.5, 84}, {10.5, 1.5, 83}, {18.5, 1.5, 84}, {26.5, 1.5, 86}};

// Two saws detuned by 0.3 percent up and down beat slowly against a pure sine at the true pitch.
// Rendering runs 1.6 s past `held` to leave room for the 1.5 s release.
void pad(AudioBuffer& b, double start, double held, int midi, float gain) {
    double f = MidiToHz(midi);
    Phase p1, p2, p3;
    Biquad lp;
    lp.Set(Biquad::Kind::LowPass, 1100.0, 0.6, b.rate());
    int rate = b.rate();
    b.Render(start, held + 1.6, [&](double t) {
        float env = Adsr(t, 0.5, 0.6, 0.75, 1.5, held);
        float v = 0.45f * SoftSaw(p1.Step(f * 1.003, rate), 6) +
                  0.45f * SoftSaw(p2.Step(f * 0.997, rate), 6) + 0.5f * Sine(p3.Step(f, rate));
        return gain * env * lp.Process(v);
    });
}

void pluck(AudioBuffer& b, double start, int midi, float gain) {
    double f = MidiToHz(midi);
    Phase p1, p2;
    int rate = b.rate();
    b.Render(start, 0.9, [&](double t) {
        float env = Pluck(t, 0.004, 0.22);
        // The octave-up triangle fades with a 60 ms constant, much faster than the 0.22 s body, so
        // only the start of the note is bright.
        float bright = static_cast<float>(std::exp(-t / 0.06));
        return gain * env *
               (0.75f * Sine(p1.Step(f, rate)) + 0.25f * bright * Triangle(p2.Step(2.0 * f, rate)));
    });
}

void bass(AudioBuffer& b, double start, double held, int midi, float gain) {
    double f = MidiToHz(midi);
    Phase p1, p2;
    int rate = b.rate();
    b.Render(start, held + 0.4, [&](double t) {
        float env = Adsr(t, 0.02, 0.3, 0.7, 0.3, held);
        return gain * env * (Sine(p1.Step(f, rate)) + 0.18f * Sine(p2.Step(2.0 * f, rate)));
    });
}

void bell(AudioBuffer& b, double start, int midi, float gain, double tau) {
    double f = MidiToHz(midi);
    Phase carrier, mod;
    int rate = b.rate();
    b.Render(start, tau * 6.0, [&](double t) {
        float env = Pluck(t, 0.003, tau);
        // The modulation depth starts at 1.6 radians and falls faster than the loudness, so the
        // tone ends close to a plain sine.
        double index = 1.6 * std::exp(-t / (tau * 0.4));
        double m = std::sin(kTau * mod.Step(f * 2.0, rate));
        return gain * env * static_cast<float>(std::sin(kTau * carrier.Step(f, rate) + index * m));
    });
}

void kick(AudioBuffer& b, double start, float gain) {
    Phase p;
    int rate = b.rate();
    b.Render(start, 0.3, [&](double t) {
        // The pitch drops from 118 Hz towards 48 Hz. Because it moves, the phase is accumulated
        // through Step rather than computed from f times t.
        double f = 48.0 + 70.0 * std::exp(-t / 0.03);
        return gain * Pluck(t, 0.002, 0.09) * Sine(p.Step(f, rate));
    });
}

// The generator comes in by reference, so successive hits continue one noise stream instead of
// repeating the same samples.
void shaker(AudioBuffer& b, double start, float gain, Noise& noise) {
    Biquad hp;
    hp.Set(Biquad::Kind::HighPass, 6000.0, 0.7, b.rate());
    b.Render(start, 0.12, [&](double t) { return gain * Pluck(t, 0.008, 0.025) * hp.Process(noise.Next()); });
}

}  // namespace

AudioBuffer Music::Render(int rate) {
    const double beat = 60.0 / kBpm, bar = 4.0 * beat, loop = LoopSeconds();
    // The longest dry tail is the last melody note: it starts one beat (0.55 s) before the loop
    // end and rings for 2.7 s, so about 2.2 s spill over before reverb.
    AudioBuffer out(rate, loop + 4.0);  // room for the last tails, folded back below
    Noise noise(0x5EED1234u);
    for (int i = 0; i < kBars; ++i) {
        const Chord& c = kBarsChords[static_cast<size_t>(i)];
        double t0 = i * bar;
        for (int n : c.pad) pad(out, t0, bar - 0.1, n, 0.05f);
        bass(out, t0, beat * 1.6, c.bass, 0.26f);
        // Every fourth bar plays the fifth above the bass on beat three, for example 43 + 7 = 50
        // over G.
        bass(out, t0 + 2.0 * beat, beat * 1.6, c.bass + (i % 4 == 3 ? 7 : 0), 0.22f);
        // Eighth-note arpeggio over the chord, an octave above the pad.
        const int pattern[8] = {0, 1, 2, 3, 2, 1, 2, 3};
        for (int k = 0; k < 8; ++k) {
            int idx = pattern[k];
            // Index 3 stands for the lowest pad note two octaves up. Over C the pattern gives 67,
            // 72, 76, 79, 76, 72, 76, 79.
            int note = idx < 3 ? c.pad[static_cast<size_t>(idx)] + 12 : c.pad[0] + 24;
            float accent = k % 2 == 0 ? 1.f : 0.75f;
            pluck(out, t0 + k * beat * 0.5, note, 0.085f * accent);
        }
        for (int k = 0; k < 4; ++k) shaker(out, t0 + (k + 0.5) * beat, i < 8 ? 0.035f : 0.05f, noise);
        if (i >= 8) {
            kick(out, t0, 0.22f);
            kick(out, t0 + 2.0 * beat, 0.16f);
        }
    }
    for (const Note& n : kChimes) bell(out, n.beat * beat, n.midi, 0.07f, 0.5);
    // The melody is written from its own beat 0, hence the eight-bar offset. A three-beat note
    // gets a decay of 0.65 s, a one-beat note 0.45 s.
    for (const Note& n : kMelody) bell(out, 8.0 * bar + n.beat * beat, n.midi, 0.12f, 0.35 + 0.1 * n.length);
    out.AddReverb(0.32f, 1.15f, 0.45f, 0.8f);
    out.FoldLoop(loop);
    out.RemoveDc();
    return out;
}

}  // namespace content
