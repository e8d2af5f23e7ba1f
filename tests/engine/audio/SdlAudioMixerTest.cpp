#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include "AudioTestFiles.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioMixer.h"
#include "support/EngineFixture.h"

using namespace engine;

// SDL's "dummy" driver consumes sound in real time without hardware, so the device mixer runs
// here for real: chunks decode, channels play, pause, resume and halt.
class SdlAudioMixerTest : public EngineTest {
  protected:
    void SetUp() override {
        mixer_ = SdlAudioMixer::Open("dummy");
        if (!mixer_) GTEST_SKIP() << "SDL has no dummy audio driver";
    }
    std::unique_ptr<SdlAudioMixer> mixer_;
};

TEST_F(SdlAudioMixerTest, VoicesPlayPauseAndStopOnTheirOwnChannels) {
    // Ten seconds, so a loaded machine cannot let the dummy device play it out mid-test.
    std::shared_ptr<const AudioClip> wav =
        AudioClip::FromMemory("tone", audiotest::WavBytes(441000, 44100, 1, 16));
    ASSERT_TRUE(wav);
    mixer_->Start(1, wav, 0.0, false, 0.5f);
    mixer_->Start(2, wav, 0.75, true, 1.f);  // part-way and looping: a rotated copy
    mixer_->Start(3, wav, 0.5, false, 1.f);  // part-way: a view into the decoded chunk
    int a = mixer_->ChannelOf(1), b = mixer_->ChannelOf(2), c = mixer_->ChannelOf(3);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ASSERT_GE(c, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_TRUE(Mix_Playing(a));
    EXPECT_EQ(Mix_Volume(a, -1), MIX_MAX_VOLUME / 2);

    mixer_->SetPaused(1, true);
    EXPECT_TRUE(Mix_Paused(a));
    mixer_->SetPaused(1, false);
    EXPECT_FALSE(Mix_Paused(a));
    mixer_->SetGain(2, 0.f);
    EXPECT_EQ(Mix_Volume(b, -1), 0);

    mixer_->Stop(1);
    EXPECT_EQ(mixer_->ChannelOf(1), -1);
    EXPECT_FALSE(Mix_Playing(a));
    // The freed channel goes to the next voice; stopping the old id again touches nothing.
    mixer_->Start(4, wav, 0.0, false, 1.f);
    mixer_->Stop(1);
    EXPECT_TRUE(Mix_Playing(mixer_->ChannelOf(4)));

    // Starting past the end of a non-looping clip sounds nothing.
    mixer_->Start(5, wav, 30.0, false, 1.f);
    EXPECT_EQ(mixer_->ChannelOf(5), -1);
}

TEST_F(SdlAudioMixerTest, OggClipsDecode) {
    if (!audiotest::kCanWriteOgg) GTEST_SKIP() << "no Vorbis encoder in this build";
    std::shared_ptr<const AudioClip> ogg = AudioClip::FromMemory("bgm", audiotest::OggBytes(22050, 22050, 2));
    ASSERT_TRUE(ogg);
    mixer_->Start(1, ogg, 0.25, true, 1.f);
    EXPECT_GE(mixer_->ChannelOf(1), 0);
    EXPECT_TRUE(Mix_Playing(mixer_->ChannelOf(1)));
}

TEST_F(SdlAudioMixerTest, TheSystemDrivesTheDeviceMixerByTheSameClock) {
    SdlAudioMixer* device = mixer_.get();
    AudioSystem& audio = app.GetSystem<AudioSystem>();
    audio.UseMixer(std::move(mixer_));
    auto* s = GameObject::Create("sfx")->AddComponent<AudioSource>();
    s->playOnAwake = false;
    s->SetClip(AudioClip::FromMemory("tone", audiotest::WavBytes(22050, 44100, 1, 16)));  // 0.5 s
    s->Play();
    app.RunFrames(6);
    EXPECT_NEAR(s->time(), 0.1, 1e-5);
    int voice = -1;
    for (int v = 1; v < 8 && voice < 0; ++v)
        if (device->ChannelOf(v) >= 0) voice = v;
    ASSERT_GT(voice, 0);
    s->Pause();
    EXPECT_TRUE(Mix_Paused(device->ChannelOf(voice)));
    s->UnPause();
    app.RunFrames(24);  // 0.5 s on the clock: the voice ends and its channel is halted
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(device->ChannelOf(voice), -1);
}
