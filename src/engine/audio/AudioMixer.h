#pragma once
// What makes voices audible. The AudioSystem keeps every voice's clock (position, end, loop,
// pause) itself and tells the mixer only what to sound, so a device mixer and the headless one
// report the same times. Voice ids are chosen by the AudioSystem and never reused in a run.

#include <memory>

namespace engine {

class AudioClip;

class AudioMixer {
  public:
    virtual ~AudioMixer() = default;
    virtual const char* name() const = 0;
    /// Nothing reaches a speaker.
    virtual bool isHeadless() const = 0;

    /// Sounds `clip` from `offsetSeconds`; a looping voice wraps to the clip's start. A voice
    /// that cannot sound (no free channel, undecodable clip) stays silent; its clock runs anyway.
    virtual void Start(int voice, const std::shared_ptr<const AudioClip>& clip, double offsetSeconds,
                       bool loop, float gain) = 0;
    virtual void Stop(int voice) = 0;
    virtual void SetPaused(int voice, bool paused) = 0;
    /// Final gain 0..1 (source volume, mute and listener volume already applied).
    virtual void SetGain(int voice, float gain) = 0;
    /// Once per frame, after the clocks moved.
    virtual void Update() {}
};

}  // namespace engine
