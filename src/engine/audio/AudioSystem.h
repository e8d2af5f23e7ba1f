#pragma once
// Sound for the application: the listener (a global pause and volume), the mixer, and the clock
// of every playing voice. Clocks advance once per frame, before Update, by the frame's unscaled
// time (a speaker plays in real time); a paused voice stands still, a looping one wraps, any
// other stops at the clip's end. The same clocks drive the device mixer and the headless one.
//
// The mixer is headless (silent, same clocks) when the application runs headless, when
// BRICKVOLLEY_TEST=1 (the test runner sets it), when BRICKVOLLEY_AUDIO=off or
// SDL_AUDIODRIVER=dummy, or when no audio device opens; otherwise SDL_mixer plays.
// Creating the system also registers the asset type "audio" (AudioClip).

#include <map>
#include <memory>

#include "engine/audio/AudioMixer.h"
#include "engine/core/EngineSystem.h"

namespace engine {

class Application;
class AudioClip;

class AudioSystem final : public EngineSystem {
  public:
    explicit AudioSystem(Application& app);
    ~AudioSystem() override;

    AudioMixer& mixer() { return *mixer_; }
    /// Swaps the mixer (tests, a device that appeared); sounding voices restart on the new one
    /// where their clocks are.
    void UseMixer(std::unique_ptr<AudioMixer> mixer);

    /// Listener pause: voices whose source does not ignore it stand still, sound and clock.
    bool paused() const { return paused_; }
    void SetPaused(bool paused);
    /// Listener volume 0..1, applied to every voice.
    float volume() const { return volume_; }
    void SetVolume(float volume);
    /// Clocks follow the scaled frame time instead (slow motion slows the clocks, time scale 0
    /// stops them; the sound itself keeps its speed).
    bool followsTimeScale() const { return followsTimeScale_; }
    void SetFollowsTimeScale(bool follows) { followsTimeScale_ = follows; }

    // ---- voices: what AudioSource drives --------------------------------------------------
    struct VoiceSettings {
        std::shared_ptr<AudioClip> clip;
        double offset = 0.0;  // seconds into the clip
        bool loop = false;
        float volume = 1.f;  // 0..1, before mute and the listener volume
        bool mute = false;
        bool ignoreListenerPause = false;
    };
    /// Starts a voice and returns its id (never 0, never reused); 0 when there is no clip.
    int StartVoice(VoiceSettings settings);
    void StopVoice(int voice);
    /// The voice exists: started, and neither stopped nor run to its end.
    bool HasVoice(int voice) const { return voices_.count(voice) > 0; }
    /// Seconds into the clip; 0 for a voice that does not exist.
    double VoiceTime(int voice) const;
    /// Moves the voice; a time at or past the end ends a non-looping voice, wraps a looping one.
    void SetVoiceTime(int voice, double seconds);
    bool VoicePaused(int voice) const;
    void SetVoicePaused(int voice, bool paused);
    void SetVoiceLoop(int voice, bool loop);
    void SetVoiceVolume(int voice, float volume, bool mute);
    void SetVoiceIgnoresListenerPause(int voice, bool ignore);
    int voiceCount() const { return static_cast<int>(voices_.size()); }

    /// Advances the clocks by the frame time and ends finished voices.
    void PreUpdate() override;

  private:
    struct Voice {
        std::shared_ptr<AudioClip> clip;
        double position = 0.0;
        double length = 0.0;
        bool loop = false;
        float volume = 1.f;
        bool mute = false;
        bool userPaused = false;
        bool ignoreListenerPause = false;
        bool started = false;      // the mixer sounds it (a voice that stands still from its start waits)
        bool soundPaused = false;  // the mixer holds it
    };

    bool standsStill(const Voice& v) const { return v.userPaused || (paused_ && !v.ignoreListenerPause); }
    float gainOf(const Voice& v) const { return v.mute ? 0.f : v.volume * volume_; }
    void sound(int id, Voice& v);
    void syncPause(int id, Voice& v);
    /// Wraps or ends a voice at or past its end; false when it ended (and was erased).
    bool settle(std::map<int, Voice>::iterator it);

    std::unique_ptr<AudioMixer> mixer_;
    std::map<int, Voice> voices_;
    int nextVoice_ = 1;
    bool paused_ = false;
    float volume_ = 1.f;
    bool followsTimeScale_ = false;
};

}  // namespace engine
