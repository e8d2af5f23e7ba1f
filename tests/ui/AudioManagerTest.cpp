/*
 * Drives AudioManager with silent clips and checks playback state: which sound runs, where its
 * playhead stands, and whether it is muted or paused. The fixture points preferences at a
 * temporary folder, lists the clips and initializes the manager; the tests then send requests and
 * move the playheads by running frames. Sixty frames make one second, so 18 frames put a playhead
 * at 0.3 s.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"
#include "ui/AudioManager.h"
#include "ui/SFXHandler.h"

namespace {
class AudioManagerTest : public EngineTest {
  protected:
    void SetUp() override {
        DataFolder::SetPath(data.path());
        // Must follow SetPath, so that the sound settings are read from this test's folder and not
        // kept from an earlier one.
        PlayerPrefs::Reload();
        audio = engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
        // Only the first entry names its type; the braces after it are converted to the same
        // pair<const char*, double>.
        for (auto [name, seconds] : {std::pair{"BGM", 30.0},
                                     {"Block_Crash_N", 2.0},
                                     {"Block_Break", 2.0},
                                     {"brick_sfx_18", 1.0},
                                     {"Warning", 3.0}})
            audio->clipArray.push_back(engine::AudioClip::Silent(name, seconds));
        // Players are built from the clip list here, so the list has to be filled first.
        audio->Initialize();
    }
    void TearDown() override {
        PlayerPrefs::Save();
        // The next test must not see this one's preferences or write into its folder.
        PlayerPrefs::Reload();
        DataFolder::SetPath({});
    }
    // Pass only keys listed in SetUp: player() can return null, as it does for a manager that is
    // not initialized.
    float time(const char* key) { return audio->player(key)->time(); }

    TempDir data;
    AudioManager* audio = nullptr;
};
}  // namespace

TEST_F(AudioManagerTest, RestartWaitsForTheMinimumTime) {
    audio->Play("Block_Crash_N", true, 0.8f);
    app.RunFrames(18);  // 0.3 s
    audio->Play("Block_Crash_N", true, 0.8f);
    EXPECT_NEAR(time("Block_Crash_N"), 0.3f, 0.02f);  // dropped
    // 18 + 36 = 54 frames, or 0.9 s, which is past the 0.8 s minimum, so the next request starts
    // the clip again from 0.
    app.RunFrames(36);                                // 0.9 s in all
    audio->Play("Block_Crash_N", true, 0.8f);
    EXPECT_NEAR(time("Block_Crash_N"), 0.f, 0.02f);  // restarted
    audio->Play("Warning", false, 1.f);
    app.RunFrames(90);
    // 1.5 s is past the 1 s minimum and the clip lasts 3 s, so only the false flag keeps the
    // playhead from going back.
    audio->Play("Warning", false, 1.f);
    EXPECT_NEAR(time("Warning"), 1.5f, 0.03f);  // restart off: never restarted
}

TEST_F(AudioManagerTest, EffectsOffSilencesEffectsButMusicPlaysMuted) {
    audio->EffectOff();
    audio->BGMOff();
    audio->Play("Block_Break", true, 0.1f, false, 0.5f);
    EXPECT_FALSE(audio->IsPlaying("Block_Break"));
    audio->PlayBGM();
    EXPECT_TRUE(audio->IsPlaying("BGM"));
    EXPECT_TRUE(audio->player("BGM")->mute());
    audio->BGMOn();
    EXPECT_FALSE(audio->player("BGM")->mute());
    // The fallbacks are the opposite of the expected values, so a setting that was never written
    // fails here.
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SOUND", 1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SOUND_BG", 0), 1);
}

TEST_F(AudioManagerTest, TurningEffectsOffStopsAPlayingEffect) {
    audio->Play("Warning");
    ASSERT_TRUE(audio->IsPlaying("Warning"));
    audio->EffectOff();
    EXPECT_FALSE(audio->IsPlaying("Warning"));
}

TEST_F(AudioManagerTest, PauseSparesMusicAndButtonsAndResumesWhereItWas) {
    audio->PlayBGM();
    audio->PlayButton(true);
    audio->Play("Block_Break", true, 0.1f, false, 0.5f, false);
    app.RunFrames(12);
    audio->Pause(true);
    app.RunFrames(30);
    EXPECT_TRUE(audio->player("Block_Break")->isPaused());
    // 12 frames give 0.2 s, and the 30 frames run during the pause add nothing.
    EXPECT_NEAR(time("Block_Break"), 0.2f, 0.02f);
    EXPECT_FALSE(audio->player("BGM")->isPaused());
    EXPECT_FALSE(audio->player("brick_sfx_18")->isPaused());
    // Music kept going through the pause: 12 + 30 = 42 frames, or 0.7 s.
    EXPECT_NEAR(time("BGM"), 0.7f, 0.02f);
    audio->Pause(false);
    app.RunFrames(6);
    EXPECT_NEAR(time("Block_Break"), 0.3f, 0.02f);
}

TEST_F(AudioManagerTest, UnknownSoundsAndRequestsBeforeInitializeAreIgnored) {
    audio->Play("Nope");
    EXPECT_FALSE(audio->IsPlaying("Nope"));
    auto* late = engine::GameObject::Create("Late")->AddComponent<AudioManager>();
    late->clipArray.push_back(engine::AudioClip::Silent("BGM", 1.0));
    late->PlayBGM();  // not built yet
    EXPECT_EQ(late->player("BGM"), nullptr);
}

TEST_F(AudioManagerTest, HandlerSoundsUseTheButtonRequest) {
    // The players from SetUp outlive the list, so the sound must still start without it.
    audio->clipArray.clear();
    struct Sounds : SFXHandler {};
    auto* handler = engine::GameObject::Create("Entry")->AddComponent<Sounds>();
    // The handler was given no manager; it has to reach the one from SetUp by itself.
    handler->OnPlayPositiveButton();
    EXPECT_TRUE(audio->IsPlaying("brick_sfx_18"));
    audio->Pause(true);  // buttons keep playing through a pause
    EXPECT_FALSE(audio->player("brick_sfx_18")->isPaused());
}
