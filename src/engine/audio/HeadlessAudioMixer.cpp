/*
 * Records mixer calls in a map keyed by voice id; pause and gain calls for an unknown id are
 * ignored.
 */
#include "engine/audio/HeadlessAudioMixer.h"

#include "engine/audio/AudioClip.h"

namespace engine {

void HeadlessAudioMixer::Start(int voice, const std::shared_ptr<const AudioClip>& clip, double offsetSeconds,
                               bool loop, float gain) {
    // Starting an id again replaces its whole record, pause included; a null clip is recorded with
    // an empty name.
    voices_[voice] = Voice{clip ? clip->name() : std::string(), offsetSeconds, loop, gain, false};
    ++starts_;
}

void HeadlessAudioMixer::SetPaused(int voice, bool paused) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = paused;
}

void HeadlessAudioMixer::SetGain(int voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

// The pointer stays valid until that voice is stopped, as map entries do not move.
const HeadlessAudioMixer::Voice* HeadlessAudioMixer::Find(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second;
}

}  // namespace engine
