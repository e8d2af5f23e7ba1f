/*
 * Keeps a clock for each playing voice and tells a mixer when to sound, hold or drop it. The clock
 * here leads: the mixer is handed a position when a sound starts and is not asked for one
 * afterwards. Changes of pause state go through syncPause, which compares what a voice should do
 * with its started and soundPaused flags and sends just the call that is missing. Changes of
 * position go through settle, which may erase the voice, so nothing may touch the voice after
 * settle returns false.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/HeadlessAudioMixer.h"
#include "engine/audio/SdlAudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

namespace {

// A clock this close to the clip's end has reached it (sums of 1/60 s frames round).
constexpr double kEndTolerance = 1e-7;

bool envIs(const char* name, const char* value) {
    const char* v = std::getenv(name);
    return v && std::strcmp(v, value) == 0;
}

// Non-finite input becomes 0, since std::clamp would let NaN through; infinity therefore gives
// silence, not full volume.
float clamp01(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
}

}  // namespace

AudioSystem::AudioSystem(Application& app) {
    AudioClip::RegisterAssetLoader(app.assets());
    bool silent = app.isHeadless() || envIs("BRICKVOLLEY_TEST", "1") || envIs("BRICKVOLLEY_AUDIO", "off") ||
                  envIs("SDL_AUDIODRIVER", "dummy");
    if (!silent) mixer_ = SdlAudioMixer::Open();
    // From here on mixer_ is not null, which the other methods rely on when they call it
    // unchecked.
    if (!mixer_) {
        if (!silent) Log::Warning("AudioSystem - playing silently: clips keep time without sound");
        mixer_ = std::make_unique<HeadlessAudioMixer>();
    }
}

AudioSystem::~AudioSystem() {
    for (auto& [id, v] : voices_)
        if (v.started) mixer_->Stop(id);
    voices_.clear();
}

void AudioSystem::UseMixer(std::unique_ptr<AudioMixer> mixer) {
    if (!mixer) return;
    // Sounds are stopped while the old mixer still exists. With both flags cleared, syncPause then
    // starts the moving voices on the new one, and those standing still wait until they move.
    for (auto& [id, v] : voices_) {
        if (v.started) mixer_->Stop(id);
        v.started = v.soundPaused = false;
    }
    mixer_ = std::move(mixer);
    for (auto& [id, v] : voices_) syncPause(id, v);
}

void AudioSystem::SetPaused(bool paused) {
    paused_ = paused;
    for (auto& [id, v] : voices_) syncPause(id, v);
}

void AudioSystem::SetVolume(float volume) {
    volume_ = clamp01(volume);
    for (auto& [id, v] : voices_)
        if (v.started) mixer_->SetGain(id, gainOf(v));
}

void AudioSystem::sound(int id, Voice& v) {
    mixer_->Start(id, v.clip, v.position, v.loop, gainOf(v));
    v.started = true;
    v.soundPaused = false;
}

// Safe to call repeatedly: nothing is sent when the flags already match. A voice that stands still
// before its first sound is not started at all; it starts from its clock position once released.
void AudioSystem::syncPause(int id, Voice& v) {
    if (standsStill(v)) {
        if (v.started && !v.soundPaused) {
            mixer_->SetPaused(id, true);
            v.soundPaused = true;
        }
    } else if (!v.started) {
        sound(id, v);
    } else if (v.soundPaused) {
        mixer_->SetPaused(id, false);
        v.soundPaused = false;
    }
}

// With a 2 s clip, a looping voice at 4.5 wraps to 0.5, while a non-looping one is stopped and
// erased.
bool AudioSystem::settle(std::map<int, Voice>::iterator it) {
    Voice& v = it->second;
    if (v.position < v.length - kEndTolerance) return true;
    if (v.loop && v.length > 0.0) {
        v.position = std::fmod(v.position, v.length);
        // Just short of the end, fmod leaves the position unchanged (1.99999995 of 2 s stays as it
        // is), so it is snapped to the start.
        if (v.position > v.length - kEndTolerance) v.position = 0.0;
        return true;
    }
    if (v.loop) {
        v.position = 0.0;  // an empty looping clip: silent, forever at 0
        return true;
    }
    if (v.started) mixer_->Stop(it->first);
    voices_.erase(it);
    return false;
}

int AudioSystem::StartVoice(VoiceSettings s) {
    if (!s.clip) return 0;
    int id = nextVoice_++;
    Voice v;
    // The length is read before the next line moves the clip out of the settings.
    v.length = s.clip->lengthSeconds();
    v.clip = std::move(s.clip);
    v.position = std::isfinite(s.offset) ? std::max(s.offset, 0.0) : 0.0;
    v.loop = s.loop;
    v.volume = clamp01(s.volume);
    v.mute = s.mute;
    v.ignoreListenerPause = s.ignoreListenerPause;
    auto it = voices_.emplace(id, std::move(v)).first;
    // An offset at or past the end of a non-looping clip erases the voice before any sound; the
    // caller still gets an id, but HasVoice is false for it.
    if (settle(it)) syncPause(id, it->second);
    return id;
}

void AudioSystem::StopVoice(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (it->second.started) mixer_->Stop(voice);
    voices_.erase(it);
}

double AudioSystem::VoiceTime(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? 0.0 : it->second.position;
}

void AudioSystem::SetVoiceTime(int voice, double seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    v.position = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
    // On false the voice is erased and v dangles, so return at once.
    if (!settle(it)) return;
    // The mixer has no seek: sound again from the new place (or later, when it moves again).
    if (v.started) mixer_->Stop(voice);
    v.started = v.soundPaused = false;
    syncPause(voice, v);
}

bool AudioSystem::VoicePaused(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.userPaused;
}

void AudioSystem::SetVoicePaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.userPaused = paused;
    syncPause(voice, it->second);
}

// The loop flag reaches the mixer only through Start, so a change restarts the sound at the
// clock's position. An unchanged flag returns early to spare that restart.
void AudioSystem::SetVoiceLoop(int voice, bool loop) {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.loop == loop) return;
    Voice& v = it->second;
    v.loop = loop;
    if (v.started) mixer_->Stop(voice);
    v.started = v.soundPaused = false;
    syncPause(voice, v);
}

void AudioSystem::SetVoiceVolume(int voice, float volume, bool mute) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = clamp01(volume);
    it->second.mute = mute;
    if (it->second.started) mixer_->SetGain(voice, gainOf(it->second));
}

void AudioSystem::SetVoiceIgnoresListenerPause(int voice, bool ignore) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.ignoreListenerPause = ignore;
    syncPause(voice, it->second);
}

void AudioSystem::PreUpdate() {
    const double dt = followsTimeScale_ ? Time::deltaTime() : Time::unscaledDeltaTime();
    for (auto it = voices_.begin(); it != voices_.end();) {
        // settle may erase the current entry; std::map keeps iterators to other entries valid, so
        // the next one is taken first.
        auto next = std::next(it);
        if (!standsStill(it->second) && dt > 0.0) {
            it->second.position += dt;
            settle(it);
        }
        it = next;
    }
    mixer_->Update();
}

}  // namespace engine
