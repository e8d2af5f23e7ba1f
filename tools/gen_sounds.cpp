// Synthesises every sound of the game's sound table as 16-bit mono WAV into the generated
// content folder and lists them in a catalogue fragment; also writes sound_sheet.png (waveforms
// and spectrograms, not catalogued) to review them.
//   gen_sounds --out <generated> --fragment <sounds.json> [--stats]

#include <cmath>
#include <cstdio>
#include <string>

#include "Catalog.h"
#include "Parallel.h"
#include "SoundBank.h"
#include "Spectrogram.h"

using namespace content;

int main(int argc, char** argv) {
    std::string out, fragment;
    bool stats = false;
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        if (k == "--stats")
            stats = true;
        else if (k == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (k == "--fragment" && i + 1 < argc)
            fragment = argv[++i];
        else
            out.clear(), i = argc;
    }
    // An unknown word or a flag without its value clears `out` and ends the loop, so those cases
    // end up here too.
    if (out.empty() || fragment.empty()) {
        std::fprintf(stderr, "usage: gen_sounds --out <dir> --fragment <json> [--stats]\n");
        return 2;
    }
    const auto& names = SoundBank::Names();
    // The three result lists get their full size before the threads start, and each thread writes
    // only at its own index.
    std::vector<AudioBuffer> sounds(names.size(), AudioBuffer(SoundBank::kEffectRate, 0.0));
    std::vector<Canvas> rows(names.size());
    // char and not bool: vector<bool> packs its flags into shared bytes, which threads could not
    // set independently.
    std::vector<char> written(names.size(), 0);
    Parallel::For(names.size(), [&](size_t i) {
        sounds[i] = SoundBank::Make(names[i]);
        // Leaves `written` at 0 and the row empty; the loop below reports it.
        if (sounds[i].size() == 0) return;
        written[i] = sounds[i].WriteWav(out + "/Sound/" + names[i] + ".wav");
        rows[i] = Spectrogram::Row(sounds[i], names[i] == "BGM" ? 24.f : 400.f);
    });
    Catalog catalog;
    bool ok = true;
    // Runs on one thread after the work is done, so messages and catalogue entries follow the
    // table's order. A failed sound is still listed, but the exit code becomes 1.
    for (size_t i = 0; i < names.size(); ++i) {
        if (sounds[i].size() == 0) std::fprintf(stderr, "gen_sounds: no recipe for %s\n", names[i].c_str());
        ok = ok && written[i];
        catalog.Add("Sound/" + names[i], "Sound/" + names[i] + ".wav", "audio", {"Sound"});
        // The floor of 1e-9 keeps the logarithm finite: a silent sound prints -180 dBFS.
        if (stats)
            std::printf("%-16s %7.3f s  %5d Hz  peak %6.2f dBFS  rms %6.2f dBFS\n", names[i].c_str(),
                        sounds[i].seconds(), sounds[i].rate(),
                        20.0 * std::log10(std::max(1e-9f, sounds[i].Peak())),
                        20.0 * std::log10(std::max(1e-9f, sounds[i].Rms())));
    }
    ok = Spectrogram::Sheet(rows).SavePng(out + "/sound_sheet.png") && ok;
    ok = catalog.Write(fragment) && ok;
    return ok ? 0 : 1;
}
