// A sound file as the asset store reads it: one read of the file, then the WAV or OGG header
// decoded from the bytes in memory.

#include <filesystem>

#include "engine/audio/AudioClip.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"

BV_FUZZ_TARGET(audio_clip) {
    fuzz::QuietLog();
    const std::filesystem::path folder = fuzz::FreshDataFolder();
    const std::filesystem::path file = folder / "sound.wav";
    fuzz::WriteFile(file, input);
    auto clip = engine::AudioClip::Load(file.string());
    if (clip) {
        FUZZ_CHECK(clip->channels() > 0 && clip->frequency() > 0 && clip->samples() >= 0);
        FUZZ_CHECK(clip->encoded().size() == input.size());
        FUZZ_CHECK(clip->lengthSeconds() >= 0.0);
    }
    fuzz::LeaveDataFolder();
}
