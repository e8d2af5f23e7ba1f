/*
 * Drives audio sources frame by frame against the headless mixer and compares each source's own
 * clock with the voices the mixer holds. A test makes a source, plays it, advances the app by a
 * number of frames and then looks at both sides: time and state on the source, gain, offset and
 * pause on the voice. Nothing depends on real time, so positions can be worked out from the frame
 * count.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/HeadlessAudioMixer.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Seconds per frame of RunFrames as the checks count it: 30 frames are 0.5 s, 6 frames 0.1 s.
constexpr double kFrame = 1.0 / 60.0;

class AudioSourceTest : public EngineTest {
  protected:
    AudioSystem& audio() { return app.GetSystem<AudioSystem>(); }
    // The cast is to a reference, so any other kind of mixer throws here and fails the test.
    HeadlessAudioMixer& mixer() { return dynamic_cast<HeadlessAudioMixer&>(audio().mixer()); }

    /// A source on its own object, not playing on awake.
    AudioSource* Source(double seconds, bool loop = false, const char* name = "sfx") {
        auto* go = GameObject::Create(name);
        auto* s = go->AddComponent<AudioSource>();
        // Must come before SetClip: a source left to play on awake starts as soon as it gets its
        // clip in its first frame.
        s->playOnAwake = false;
        s->SetClip(AudioClip::Silent(name, seconds));
        s->SetLoop(loop);
        return s;
    }
    /// The mixer's single sounding voice.
    const HeadlessAudioMixer::Voice& Sounding() {
        // Callers must have exactly one voice sounding, because the next line takes the first
        // entry. Paused voices count as sounding too.
        EXPECT_EQ(mixer().soundingCount(), 1);
        return mixer().voices().begin()->second;
    }
};

}  // namespace

TEST_F(AudioSourceTest, TestsAlwaysGetTheHeadlessMixer) {
    EXPECT_TRUE(audio().mixer().isHeadless());
}

TEST_F(AudioSourceTest, TimeAdvancesWithFramesAndStandsStillWhilePaused) {
    AudioSource* s = Source(2.0);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);
    app.RunFrames(30);
    EXPECT_NEAR(s->time(), 30 * kFrame, 1e-5);

    s->Pause();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(s->isPaused());
    // Pausing keeps the voice in the mixer and marks it paused; it is not removed and started
    // again on resume.
    EXPECT_TRUE(Sounding().paused);
    app.RunFrames(60);
    EXPECT_NEAR(s->time(), 30 * kFrame, 1e-5);

    s->Resume();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(Sounding().paused);
    app.RunFrames(15);
    EXPECT_NEAR(s->time(), 45 * kFrame, 1e-5);

    // Real time by default: a stopped game clock does not stop the sound.
    Time::SetTimeScale(0.f);
    app.RunFrames(6);
    EXPECT_NEAR(s->time(), 51 * kFrame, 1e-5);
    // From here the audio clock obeys the time scale, which is still zero, so the next six frames
    // add nothing to 51.
    audio().SetFollowsTimeScale(true);
    app.RunFrames(6);
    EXPECT_NEAR(s->time(), 51 * kFrame, 1e-5);
    // The scale is set through a static call rather than on this test's app, so it is put back to
    // 1 before leaving.
    Time::SetTimeScale(1.f);
}

TEST_F(AudioSourceTest, ClipEndsAtItsLengthUnlessLooping) {
    AudioSource* once = Source(0.5);
    AudioSource* looped = Source(0.4, true);
    once->Play();
    looped->Play();
    // One frame short of the end: 29 / 60 is 0.483 s of a 0.5 s clip.
    app.RunFrames(29);
    EXPECT_TRUE(once->isPlaying());
    EXPECT_NEAR(once->time(), 29 * kFrame, 1e-5);
    EXPECT_EQ(mixer().soundingCount(), 2);
    app.RunFrames(1);  // 30 frames = 0.5 s
    EXPECT_FALSE(once->isPlaying());
    EXPECT_FALSE(once->isPaused());
    EXPECT_FLOAT_EQ(once->time(), 0.f);
    EXPECT_EQ(mixer().soundingCount(), 1);

    EXPECT_TRUE(looped->isPlaying());
    // 0.5 s have passed on a 0.4 s loop, which leaves 0.1 s into the second round.
    EXPECT_NEAR(looped->time(), 0.1, 1e-5);
    app.RunFrames(15);
    EXPECT_NEAR(looped->time(), 0.35, 1e-5);
    app.RunFrames(60);  // 1.35 s in all
    // 105 frames make 1.75 s; four full rounds take 1.6 s of that and leave 0.15 s.
    EXPECT_NEAR(looped->time(), 0.15, 1e-5);
    EXPECT_EQ(mixer().soundingCount(), 1);  // wrapping is the mixer's own loop, not a restart

    // Turning looping off lets it run out; playing again starts from the beginning.
    looped->SetLoop(false);
    // From 0.15 s the clip has 0.25 s left, exactly 15 frames.
    app.RunFrames(15);
    EXPECT_FALSE(looped->isPlaying());
    once->Play();
    app.RunFrames(3);
    EXPECT_NEAR(once->time(), 3 * kFrame, 1e-5);
}

TEST_F(AudioSourceTest, MuteAndVolumeChangeTheGainButNotTheTime) {
    AudioSource* s = Source(1.0);
    s->SetVolume(0.8f);
    s->Play();
    EXPECT_FLOAT_EQ(Sounding().gain, 0.8f);
    s->SetMute(true);
    // Mute sets the voice's gain to zero but leaves the voice running, which is why the clock
    // still reaches 0.2 s below.
    EXPECT_FLOAT_EQ(Sounding().gain, 0.f);
    app.RunFrames(12);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2, 1e-5);
    s->SetMute(false);
    audio().SetVolume(0.5f);
    // The gain is source volume times system volume: 0.8 * 0.5 = 0.4. It reaches a voice that is
    // already sounding, with no frame in between.
    EXPECT_FLOAT_EQ(Sounding().gain, 0.4f);
    s->SetVolume(7.f);  // clamped
    EXPECT_FLOAT_EQ(s->volume(), 1.f);
    EXPECT_FLOAT_EQ(Sounding().gain, 0.5f);
}

TEST_F(AudioSourceTest, ListenerPauseHoldsAllButSourcesThatIgnoreIt) {
    AudioSource* game = Source(5.0, false, "Block_Crash_N");
    AudioSource* menu = Source(5.0, false, "brick_sfx_18");
    menu->SetIgnoreListenerPause(true);
    game->Play();
    menu->Play();
    app.RunFrames(6);
    audio().SetPaused(true);
    app.RunFrames(30);
    EXPECT_NEAR(game->time(), 0.1, 1e-5);
    // The menu sound ran through all 36 frames, the game sound only through the 6 before the
    // pause.
    EXPECT_NEAR(menu->time(), 0.6, 1e-5);
    EXPECT_TRUE(game->isPlaying());  // held by the listener, not paused itself
    // A source started during the listener pause waits silently at its start.
    AudioSource* late = Source(5.0, false, "Stage_DownLine");
    late->Play();
    app.RunFrames(6);
    EXPECT_FLOAT_EQ(late->time(), 0.f);
    int heldOrWaiting = 0;
    for (const auto& [id, v] : mixer().voices()) heldOrWaiting += v.paused ? 1 : 0;
    EXPECT_EQ(heldOrWaiting, 1);  // the game sound; the late one is not started yet
    // The held game sound and the running menu sound. The late source reports no voice until the
    // listener resumes.
    EXPECT_EQ(mixer().soundingCount(), 2);

    audio().SetPaused(false);
    // Lifting the pause starts the waiting source at once, before another frame runs.
    EXPECT_EQ(mixer().soundingCount(), 3);
    app.RunFrames(6);
    EXPECT_NEAR(game->time(), 0.2, 1e-5);
    EXPECT_NEAR(late->time(), 0.1, 1e-5);
}

TEST_F(AudioSourceTest, TimeCanBeSetWhilePlayingOrBeforePlay) {
    AudioSource* s = Source(2.0);
    s->SetTime(1.5f);
    EXPECT_FLOAT_EQ(s->time(), 1.5f);
    EXPECT_FALSE(s->isPlaying());
    // Play on a stopped source begins at the time set beforehand, whereas the Play further down,
    // on a source already playing, goes back to zero.
    s->Play();
    EXPECT_FLOAT_EQ(Sounding().offset, 1.5f);
    app.RunFrames(6);
    EXPECT_NEAR(s->time(), 1.6, 1e-5);

    s->SetTime(0.25f);
    // Seeking reaches the mixer at once, so the voice's offset agrees with the source's clock
    // without a frame passing.
    EXPECT_NEAR(Sounding().offset, 0.25, 1e-6);
    app.RunFrames(3);
    EXPECT_NEAR(s->time(), 0.3, 1e-5);

    s->Play();  // restarts
    EXPECT_FLOAT_EQ(s->time(), 0.f);
    s->SetTime(5.f);  // past the end of a non-looping clip: it ends
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer().soundingCount(), 0);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndStopWithIt) {
    AudioSource* s = Source(2.0);
    auto shot = AudioClip::Silent("Item_Rocket", 0.2);
    s->Play();
    app.RunFrames(6);
    s->PlayOneShot(shot, 0.5f);
    s->PlayOneShot(shot);
    // The clip and two copies of the same shot: one-shots neither replace the clip nor each other.
    EXPECT_EQ(mixer().soundingCount(), 3);
    EXPECT_NEAR(s->time(), 0.1, 1e-5);
    app.RunFrames(12);  // the one-shots run out after 0.2 s
    EXPECT_EQ(mixer().soundingCount(), 1);
    EXPECT_TRUE(s->isPlaying());

    s->PlayOneShot(shot);
    s->Pause();
    // 0.5 s is longer than the 0.2 s shot, so it would have run out had the pause not held it
    // along with the clip.
    app.RunFrames(30);
    EXPECT_EQ(mixer().soundingCount(), 2);  // held, not run out
    s->Stop();
    EXPECT_EQ(mixer().soundingCount(), 0);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_FLOAT_EQ(s->time(), 0.f);
}

TEST_F(AudioSourceTest, PlayOnAwakeDisableAndMissingClip) {
    auto* go = GameObject::Create("bgm");
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(AudioClip::Silent("BGM", 3.0));  // set right after AddComponent: still plays on awake
    EXPECT_TRUE(s->isPlaying());
    app.RunFrames(6);
    go->SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(mixer().soundingCount(), 0);
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Enabling again plays from the start; the 0.1 s heard before the object was switched off is
    // not resumed.
    EXPECT_FLOAT_EQ(s->time(), 0.f);

    // A clip set after the first frame waits for Play.
    auto* later = GameObject::Create("later")->AddComponent<AudioSource>();
    // One frame ends the chance to play on awake, so the clip set next stays silent.
    app.RunFrames(1);
    later->SetClip(AudioClip::Silent("Warning", 1.0));
    EXPECT_FALSE(later->isPlaying());

    LogCapture log;
    auto* empty = GameObject::Create("empty")->AddComponent<AudioSource>();
    empty->Play();
    // A repeated Play without a clip must not add a second log line.
    empty->Play();
    empty->PlayOneShot(nullptr);
    EXPECT_FALSE(empty->isPlaying());
    EXPECT_EQ(log.Count("without a clip"), 2);  // once for Play, once for the one-shot

    go->SetActive(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(log.Contains("cannot play while disabled"));
}

TEST_F(AudioSourceTest, DestroyingTheObjectStopsItsSound) {
    AudioSource* s = Source(2.0);
    s->Play();
    Object::Destroy(s->gameObject());
    // Destroy takes effect at the end of the frame, so one frame has to run before the voice is
    // gone from both the system and the mixer.
    app.RunFrames(1);
    EXPECT_EQ(audio().voiceCount(), 0);
    EXPECT_EQ(mixer().soundingCount(), 0);
}

TEST_F(AudioSourceTest, SwappingTheMixerKeepsTheClocks) {
    AudioSource* s = Source(2.0, true);
    s->Play();
    app.RunFrames(30);
    auto fresh = std::make_unique<HeadlessAudioMixer>();
    // Taken before the move, as the system owns the mixer afterwards.
    HeadlessAudioMixer* raw = fresh.get();
    audio().UseMixer(std::move(fresh));
    ASSERT_EQ(raw->soundingCount(), 1);
    // The new mixer is told to start 0.5 s in, so the position comes from the engine's clock and
    // not from the old mixer.
    EXPECT_NEAR(raw->voices().begin()->second.offset, 0.5, 1e-5);
    EXPECT_TRUE(raw->voices().begin()->second.loop);
    app.RunFrames(30);
    EXPECT_NEAR(s->time(), 1.0, 1e-5);
}
