#pragma once
// The mixer without a device: it sounds nothing and remembers what it was told (which voices
// sound, from where, how loud, paused or not), so tests can check what a listener would hear.

#include <map>
#include <string>

#include "engine/audio/AudioMixer.h"

namespace engine {

class HeadlessAudioMixer final : public AudioMixer {
  public:
    struct Voice {
        std::string clip;  // clip name
        double offset = 0.0;
        bool loop = false;
        float gain = 1.f;
        bool paused = false;
    };

    const char* name() const override { return "headless"; }
    bool isHeadless() const override { return true; }
    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, double offsetSeconds, bool loop,
               float gain) override;
    void Stop(int voice) override { voices_.erase(voice); }
    void SetPaused(int voice, bool paused) override;
    void SetGain(int voice, float gain) override;

    /// The voice as last told; null when it is not sounding.
    const Voice* Find(int voice) const;
    int soundingCount() const { return static_cast<int>(voices_.size()); }
    const std::map<int, Voice>& voices() const { return voices_; }
    /// Starts since creation (a restart or seek counts again).
    int startCount() const { return starts_; }

  private:
    std::map<int, Voice> voices_;
    int starts_ = 0;
};

}  // namespace engine
