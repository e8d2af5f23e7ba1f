/*
 * Gives each named clip a child object with its own audio source and drives playback through a map
 * from key to source. Initialize has to run first: it loads the two sound switches and builds the
 * players, and Play does nothing before it. Keys containing "BGM" count as music, which the music
 * switch mutes, while the effects switch stops other sounds and refuses new ones.
 */
#include "ui/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "platform/PlayerPrefs.h"

namespace {
bool isMusic(const std::string& key) {
    return key.find("BGM") != std::string::npos;
}
}  // namespace

template <class F>
void AudioManager::forEachPlayer(F&& f) {
    for (auto& [key, w] : sourceList)
        if (engine::AudioSource* s = w.get()) f(key, s);
}

void AudioManager::Initialize() {
    if (m_isInit) return;
    _isEffectActive = PlayerPrefs::GetInt("QRV_SOUND", 1) == 1;
    _isBGMActive = PlayerPrefs::GetInt("QRV_SOUND_BG", 1) == 1;
    for (const auto& clip : clipArray) {
        // Empty entries and repeated names are skipped, so the first clip of a name keeps the key.
        if (!clip || sourceList.count(clip->name())) continue;
        engine::GameObject* go = engine::GameObject::Create(clip->name(), transform());
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->SetClip(clip);
        sourceList[clip->name()] = source;
    }
    m_isInit = true;
}

engine::AudioSource* AudioManager::player(const std::string& key) const {
    auto it = sourceList.find(key);
    return it == sourceList.end() ? nullptr : it->second.get();
}

bool AudioManager::IsPlaying(const std::string& key) const {
    engine::AudioSource* s = player(key);
    return s && s->isPlaying();
}

void AudioManager::Play(const std::string& key, bool restart, float minTime, bool loop, float volume,
                        bool unscale) {
    if (!m_isInit) return;
    engine::AudioSource* s = player(key);
    if (!s) return;
    // Music starts even when switched off, only muted, so BGMOn can make it audible without
    // starting it again. An effect is dropped here instead.
    if (isMusic(key)) {
        if (engine::AudioSource* music = player(KEY_BGM)) music->SetMute(!_isBGMActive);
    } else if (!_isEffectActive) {
        return;
    }
    s->SetVolume(volume);
    s->SetLoop(loop);
    unscaleList[key] = unscale;
    s->SetIgnoreListenerPause(unscale);
    if (!s->isPlaying()) {
        s->SetTime(0.f);
        // A sound already playing rewinds only once it has reached minTime: with restart set and
        // minTime 0.1, a call at 0.05 s lets it run on and one at 0.12 s starts it over. Volume
        // and loop have changed by then in both cases.
        s->Play();
    } else if (restart && s->time() >= minTime) {
        s->SetTime(0.f);
    }
}

void AudioManager::Stop(const std::string& key) {
    if (engine::AudioSource* s = player(key); s && s->isPlaying()) s->Stop();
}

void AudioManager::PlayButton(bool isPositive) {
    Play(isPositive ? "brick_sfx_18" : "brick_sfx_19", true, 0.f, false, 1.f, true);
}

void AudioManager::PlayBGM() {
    _isBGMActive = PlayerPrefs::GetInt("QRV_SOUND_BG", 1) == 1;
    Play(KEY_BGM, false, 0.f, true, 1.f, true);
}

void AudioManager::StopBGM() {
    forEachPlayer([](const std::string& key, engine::AudioSource* s) {
        if (isMusic(key) && s->isPlaying()) s->Stop();
    });
}

void AudioManager::Pause(bool pause) {
    if (pause) {
        forEachPlayer([this](const std::string& key, engine::AudioSource* s) {
            // Sounds last played with unscale set keep running. The keys paused here are
            // remembered, so resuming leaves alone whatever was not playing when the game paused.
            if (!s->isPlaying() || unscaleList[key]) return;
            s->Pause();
            m_pausedByGame.push_back(key);
        });
        return;
    }
    for (const auto& key : m_pausedByGame)
        if (engine::AudioSource* s = player(key)) s->UnPause();
    m_pausedByGame.clear();
}

void AudioManager::EffectOn() {
    PlayerPrefs::SetInt("QRV_SOUND", 1);
    _isEffectActive = true;
}

void AudioManager::EffectOff() {
    PlayerPrefs::SetInt("QRV_SOUND", 0);
    _isEffectActive = false;
    forEachPlayer([](const std::string& key, engine::AudioSource* s) {
        if (!isMusic(key) && s->isPlaying()) s->Stop();
    });
}

void AudioManager::BGMOn() {
    PlayerPrefs::SetInt("QRV_SOUND_BG", 1);
    _isBGMActive = true;
    forEachPlayer([](const std::string& key, engine::AudioSource* s) {
        if (isMusic(key) && s->isPlaying()) s->SetMute(false);
    });
}

void AudioManager::BGMOff() {
    PlayerPrefs::SetInt("QRV_SOUND_BG", 0);
    _isBGMActive = false;
    forEachPlayer([](const std::string& key, engine::AudioSource* s) {
        // Muting keeps the track running. A track that is not playing needs nothing here, because
        // Play sets the mute of the "BGM" player from the switch.
        if (isMusic(key) && s->isPlaying()) s->SetMute(true);
    });
}
