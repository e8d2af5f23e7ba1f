/*
 * Keeps a source's settings and the ids of its voices, and passes each change on to the
 * AudioSystem, which owns the clocks and decides when a voice ends. The clip has one voice and
 * each one-shot its own; id 0 means none. The source is not told when a voice ends, so a stored id
 * may be stale and queries ask HasVoice first. Enabling may start the clip, while disabling and
 * destroying stop everything.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

// Null without an application or audio system; setters then just store their value, and the next
// Play passes it on.
AudioSystem* AudioSource::system() const {
    Application* app = Application::Current();
    return app ? app->FindSystem<AudioSystem>() : nullptr;
}

// The ids may belong to voices that have ended. `fn` must not change oneShots_, which is being
// iterated.
template <class F>
void AudioSource::forEachVoice(F&& fn) {
    if (voice_) fn(voice_, 1.f);
    for (const OneShot& s : oneShots_) fn(s.voice, s.scale);
}

// Apart from Stop, nothing else removes ended one-shots, so without this the list would grow with
// each one played.
void AudioSource::pruneOneShots(AudioSystem& audio) {
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& s) { return !audio.HasVoice(s.voice); }),
                    oneShots_.end());
}

// Setting the same clip again leaves it playing. One-shots survive a change of clip, but a start
// time set for the old clip is dropped.
void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (AudioSystem* audio = system(); audio && voice_) audio->StopVoice(voice_);
    voice_ = 0;
    startTime_ = 0.0;
    clip_ = std::move(clip);
    // OnEnable found no clip to play, so the first one set before Start plays now. Clearing the
    // flag first makes this happen once.
    if (awaitingClip_ && clip_ && playOnAwake) {
        awaitingClip_ = false;
        Play();
    }
}

void AudioSource::SetVolume(float volume) {
    // A non-finite volume counts as 0; clamp alone would let NaN through.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
    // Each one-shot keeps its own scale: volume 0.5 with scale 0.4 sounds at 0.2.
    if (AudioSystem* audio = system())
        forEachVoice([&](int v, float scale) { audio->SetVoiceVolume(v, volume_ * scale, mute_); });
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (AudioSystem* audio = system())
        forEachVoice([&](int v, float scale) { audio->SetVoiceVolume(v, volume_ * scale, mute_); });
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    // One-shots are left out, as they never loop.
    if (AudioSystem* audio = system(); audio && voice_) audio->SetVoiceLoop(voice_, loop);
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    ignoreListenerPause_ = ignore;
    if (AudioSystem* audio = system())
        forEachVoice([&](int v, float) { audio->SetVoiceIgnoresListenerPause(v, ignore); });
}

void AudioSource::Play() {
    if (!clip_) {
        // Logged once per source, since the flag is never reset.
        if (!reportedNoClip_) Log::Warning("AudioSource - {0}: Play without a clip", name());
        reportedNoClip_ = true;
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource - {0}: cannot play while disabled or inactive", name());
        return;
    }
    AudioSystem& audio = Application::Get().GetSystem<AudioSystem>();
    if (voice_) audio.StopVoice(voice_);
    voice_ = audio.StartVoice({clip_, startTime_, loop_, volume_, mute_, ignoreListenerPause_});
    // A set time serves one Play: after SetTime(2) on a longer clip, the first Play starts at 2
    // and the next at 0.
    startTime_ = 0.0;
}

void AudioSource::Stop() {
    if (AudioSystem* audio = system()) forEachVoice([&](int v, float) { audio->StopVoice(v); });
    voice_ = 0;
    oneShots_.clear();
    startTime_ = 0.0;
}

void AudioSource::Pause() {
    // The ids are kept so UnPause can find the voices. A one-shot started after this call is not
    // held.
    if (AudioSystem* audio = system()) forEachVoice([&](int v, float) { audio->SetVoicePaused(v, true); });
}

void AudioSource::UnPause() {
    if (AudioSystem* audio = system()) forEachVoice([&](int v, float) { audio->SetVoicePaused(v, false); });
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        Log::Warning("AudioSource - {0}: PlayOneShot without a clip", name());
        return;
    }
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource - {0}: cannot play while disabled or inactive", name());
        return;
    }
    AudioSystem& audio = Application::Get().GetSystem<AudioSystem>();
    pruneOneShots(audio);
    float scale = std::isfinite(volumeScale) ? std::clamp(volumeScale, 0.f, 1.f) : 0.f;
    int v = audio.StartVoice({std::move(clip), 0.0, false, volume_ * scale, mute_, ignoreListenerPause_});
    // The scale is stored apart from the volume so that SetVolume and SetMute can work out the
    // product again. Id 0 means no voice started, so there is nothing to track.
    if (v) oneShots_.push_back({v, scale});
}

bool AudioSource::isPlaying() const {
    AudioSystem* audio = system();
    // voice_ keeps its id after the clip ends by itself, so being non-zero does not prove that it
    // plays.
    return audio && voice_ && audio->HasVoice(voice_) && !audio->VoicePaused(voice_);
}

bool AudioSource::isPaused() const {
    AudioSystem* audio = system();
    return audio && voice_ && audio->VoicePaused(voice_);
}

float AudioSource::time() const {
    AudioSystem* audio = system();
    if (audio && voice_ && audio->HasVoice(voice_)) return static_cast<float>(audio->VoiceTime(voice_));
    return static_cast<float>(startTime_);
}

void AudioSource::SetTime(float seconds) {
    double t = std::isfinite(seconds) ? std::max(0.0, static_cast<double>(seconds)) : 0.0;
    AudioSystem* audio = system();
    if (audio && voice_ && audio->HasVoice(voice_)) {
        // A live voice gets the time without an upper limit from here; the limit below is for a
        // stopped source, where SetTime(5) on a 3-second clip stores 3.
        audio->SetVoiceTime(voice_, t);
        return;
    }
    startTime_ = clip_ ? std::min(t, clip_->lengthSeconds()) : 0.0;
}

void AudioSource::OnEnable() {
    awaitingClip_ = playOnAwake && !clip_;
    if (playOnAwake && clip_) Play();
}

void AudioSource::Start() {
    // Closes the wait for a late clip: one set from now on needs its own Play.
    awaitingClip_ = false;
}

void AudioSource::OnDisable() {
    // Cleared so that SetClip on a disabled source does not attempt a Play.
    awaitingClip_ = false;
    Stop();
}

void AudioSource::OnDestroy() {
    // Harmless after OnDisable, which already left no voices to stop.
    Stop();
}

}  // namespace engine
