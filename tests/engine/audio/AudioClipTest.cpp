/*
 * Checks how sound clips come into being: decoded from files, built as silence, built from memory,
 * or loaded by address through the asset store. The good files are generated on the spot into a
 * temporary directory from a table of cases, so the expected frame count, rate and channels are
 * the very numbers the bytes were made from. The broken files are written by hand, and each must
 * give no clip and exactly one log line.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "AudioTestFiles.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using engine::AudioClip;
using engine::AudioFormat;

namespace {

// One generated file and what the loaded clip must report. Length is not stored but derived as
// frames / frequency, so 55125 frames at 44100 Hz must load as 1.25 s.
struct ClipCase {
    const char* file;
    AudioFormat format;
    int64_t frames;
    int frequency;
    int channels;
    int bits;  // WAV only
};

const ClipCase kClips[] = {
    {"pcm8_mono.wav", AudioFormat::Wav, 4000, 8000, 1, 8},
    {"pcm16_stereo.wav", AudioFormat::Wav, 55125, 44100, 2, 16},
    {"float_mono.wav", AudioFormat::Wav, 6615, 22050, 1, 32},
    {"tone_stereo.ogg", AudioFormat::Ogg, 66150, 44100, 2, 0},
    {"tone_mono.ogg", AudioFormat::Ogg, 16537, 22050, 1, 0},
};

}  // namespace

TEST(AudioClipTest, WavAndOggFilesLoadWithTheirLength) {
    TempDir dir;
    for (const ClipCase& c : kClips) {
        SCOPED_TRACE(c.file);
        // Without an encoder OggBytes returns no bytes, so the case is reported as a failure
        // rather than passing unnoticed, and the loop goes on with the other files.
        if (c.format == AudioFormat::Ogg && !audiotest::kCanWriteOgg) {
            ADD_FAILURE() << "no Vorbis encoder in this build: OGG loading is untested";
            continue;
        }
        std::vector<uint8_t> bytes = c.format == AudioFormat::Wav
                                         ? audiotest::WavBytes(c.frames, c.frequency, c.channels, c.bits)
                                         : audiotest::OggBytes(c.frames, c.frequency, c.channels);
        audiotest::WriteFile(dir.file(c.file), bytes);
        auto clip = AudioClip::Load(dir.file(c.file));
        // Fatal on purpose: the checks below dereference the clip.
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->name(), std::filesystem::path(c.file).stem().string());
        EXPECT_EQ(clip->format(), c.format);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->samples(), c.frames);
        EXPECT_NEAR(clip->length(), static_cast<double>(c.frames) / c.frequency, 1e-6);
        EXPECT_EQ(clip->encoded().size(), bytes.size());
    }
    auto silent = AudioClip::Silent("gap", 0.25, 16000, 2);
    ASSERT_TRUE(silent);
    // 0.25 s at 16000 Hz is 4000 frames; the two channels do not double the count.
    EXPECT_EQ(silent->samples(), 4000);
    EXPECT_FLOAT_EQ(silent->length(), 0.25f);
}

TEST(AudioClipTest, BrokenFilesGiveNothingAndOneLogLine) {
    TempDir dir;
    dir.Write("text.wav", "this is not a sound");
    // The length is passed because the text holds zero bytes; without it the string would end
    // after the fifth character.
    dir.Write("fake.wav", std::string("RIFF\x10\0\0\0WAVEjunkjunkjunk", 24));
    dir.Write("fake.ogg", std::string("OggS") + std::string(60, '\x01'));
    // 55 bytes whose data chunk claims 4 GB: the decoder would allocate all of it.
    std::string huge("RIFF\x34\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data",
                     40);
    // The size field is little-endian, so these four bytes read as 0xFFFE0000, just under 4 GB,
    // while only 11 bytes follow.
    dir.Write("huge.wav", huge + std::string("\0\0\xfe\xff", 4) + std::string(11, '\0'));
    std::filesystem::create_directory(dir.file("folder.wav"));
    ASSERT_EQ(::mkfifo(dir.file("pipe.wav").c_str(), 0600), 0) << "a FIFO would block a plain read forever";
    const char* files[] = {"text.wav",    "fake.wav",   "huge.wav", "fake.ogg",
                           "missing.ogg", "folder.wav", "pipe.wav"};
    for (const char* f : files) {
        // A new capture for each file, so the count below covers that file's load alone.
        engine::LogCapture log;
        EXPECT_FALSE(AudioClip::Load(dir.file(f))) << f;
        // Fatal, since the first line is indexed next.
        ASSERT_EQ(log.lines().size(), 1u) << f;
        if (std::string(f) == "huge.wav") {  // refused before the decoder allocates the claim
            EXPECT_NE(log.lines()[0].text.find("longer than the file"), std::string::npos);
        }
    }
    EXPECT_FALSE(AudioClip::FromMemory("empty", {}));
}

TEST(AudioClipTest, LoadsThroughTheAssetStore) {
    engine::Application app{std::make_unique<engine::HeadlessBackend>()};
    TempDir dir;
    audiotest::WriteFile(dir.file("Block_Break.wav"), audiotest::WavBytes(11025, 22050, 1, 16));
    app.GetSystem<engine::AudioSystem>();  // registers the "audio" type
    engine::CatalogEntry entry;
    entry.address = "Sound/Block_Break";
    entry.path = dir.file("Block_Break.wav");
    entry.type = "audio";
    app.assets().AddEntry(entry);
    auto clip = app.assets().Load<AudioClip>("Sound/Block_Break");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Block_Break");
    EXPECT_FLOAT_EQ(clip->length(), 0.5f);
    // A second load of the same address must hand back the same clip object, not an equal copy.
    EXPECT_EQ(app.assets().Load<AudioClip>("Sound/Block_Break"), clip);
}
