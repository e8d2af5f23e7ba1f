#pragma once
// The device mixer over SDL_mixer: each voice plays a decoded chunk on a channel of its own.
// A voice started part-way plays a view into the decoded chunk (looping ones a rotated copy,
// so the loop still wraps to the clip's start without a gap). Decoded chunks are kept per
// clip while the clip lives.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"

struct Mix_Chunk;

namespace engine {

class SdlAudioMixer final : public AudioMixer {
  public:
    /// Opens the audio device (`driver`: an SDL audio driver name, null for the default).
    /// Null, with one log line, when there is no device.
    static std::unique_ptr<SdlAudioMixer> Open(const char* driver = nullptr);
    ~SdlAudioMixer() override;
    SdlAudioMixer(const SdlAudioMixer&) = delete;
    SdlAudioMixer& operator=(const SdlAudioMixer&) = delete;

    const char* name() const override { return "sdl"; }
    bool isHeadless() const override { return false; }
    void Start(int voice, const std::shared_ptr<const AudioClip>& clip, double offsetSeconds, bool loop,
               float gain) override;
    void Stop(int voice) override;
    void SetPaused(int voice, bool paused) override;
    void SetGain(int voice, float gain) override;
    void Update() override;

    /// The SDL_mixer channel sounding `voice`, or -1.
    int ChannelOf(int voice) const;
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }

  private:
    SdlAudioMixer() = default;

    struct Decoded {
        std::weak_ptr<const AudioClip> clip;
        Mix_Chunk* chunk = nullptr;  // null: the clip could not be decoded
    };
    struct Playing {
        int channel = -1;
        Mix_Chunk* own = nullptr;  // a view or rotated copy made for this voice
        uint64_t clip = 0;
    };

    Mix_Chunk* decoded(const std::shared_ptr<const AudioClip>& clip);
    int freeChannel();

    std::map<uint64_t, Decoded> decoded_;  // by clip id
    std::map<int, Playing> voices_;
    std::vector<int> channelVoice_;  // voice on each channel, -1 when free
    int frequency_ = 0, channels_ = 0, frameBytes_ = 0;
    bool reportedFull_ = false;
};

}  // namespace engine
