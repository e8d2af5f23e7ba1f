#pragma once
// Plays one clip on its object: play, stop, pause and resume, mute, volume, loop, a settable
// time, one-shots over it. Its clock is the AudioSystem's (real time by default), so `time`
// and `isPlaying` behave the same with a speaker and without one.
//
// Timing: a clip started in a frame has played one frame's time by the next frame's Update; a
// non-looping clip stops (isPlaying false, time back to 0) in the frame its clock reaches its
// length; a looping one wraps. Disabling the source or its object stops it.
//
// Play on awake happens when the source is enabled; a builder that adds the source and then
// sets its clip in the same frame (before the source's Start) still gets it.

#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;
class AudioSystem;

class AudioSource : public Behaviour {
  public:
    /// Plays as soon as the source is enabled with its object active.
    bool playOnAwake = true;

    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// A different clip stops the source.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    /// 0..1; applies at once to what is playing.
    void SetVolume(float volume);
    bool mute() const { return mute_; }
    /// Silences without stopping: time goes on.
    void SetMute(bool mute);
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool ignoreListenerPause() const { return ignoreListenerPause_; }
    /// Keeps playing through AudioSystem::SetPaused(true) (menu sounds over a paused game).
    void SetIgnoreListenerPause(bool ignore);

    /// Starts the clip from the beginning, or from a time set while stopped; restarts a playing
    /// or paused source. Refused (with a log line) without a clip or while disabled.
    void Play();
    /// Stops the clip and any one-shots; time goes back to 0.
    void Stop();
    /// Holds the clip and its one-shots where they are; isPlaying is false until UnPause.
    void Pause();
    void UnPause();
    void Resume() { UnPause(); }
    /// Plays `clip` once over whatever the source plays, at volume * volumeScale. Stop ends
    /// it, Pause holds it; it changes neither time nor isPlaying.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.f);

    /// Playing and not paused by Pause (the listener's pause does not count).
    bool isPlaying() const;
    bool isPaused() const;
    /// Seconds into the clip; while stopped, where the next Play starts (0 unless set).
    float time() const;
    void SetTime(float seconds);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    struct OneShot {
        int voice;
        float scale;
    };
    AudioSystem* system() const;
    /// Calls fn(voice, volumeScale) for the clip's voice and every one-shot.
    template <class F>
    void forEachVoice(F&& fn);
    void pruneOneShots(AudioSystem& audio);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.f;
    bool mute_ = false;
    bool loop_ = false;
    bool ignoreListenerPause_ = false;
    int voice_ = 0;
    std::vector<OneShot> oneShots_;
    double startTime_ = 0.0;
    bool awaitingClip_ = false;  // enabled to play on awake, clip not set yet
    bool reportedNoClip_ = false;
};

}  // namespace engine
