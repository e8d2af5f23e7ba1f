#pragma once
// All sound of the game: one music track ("BGM") and short effects, each a named clip with a
// player of its own. Honours the two switches (effects, music; preferences "QRV_SOUND" and
// "QRV_SOUND_BG"), limits how fast an effect may restart, and pauses the effects that follow
// game time. Placed in the first scene; never created on demand.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/SceneService.h"
#include "engine/core/Weak.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class AudioManager : public SceneService<AudioManager, false> {
  public:
    static constexpr const char* kObjectName = "AudioManager";
    static constexpr const char* BGM_HOUSING = "BGM";
    static constexpr const char* BGM_INGAME = "BGM";
    static constexpr const char* KEY_BGM = "BGM";

    /// The clips, each named by its sound key (set by the scene).
    std::vector<std::shared_ptr<engine::AudioClip>> clipArray;

    /// Reads the switches and builds one player per clip (once).
    void Initialize();
    bool isInit() const { return m_isInit; }

    void Play(const std::string& key, bool restart = false, float minTime = 0.f, bool loop = false,
              float volume = 1.f, bool unscale = false);
    void Stop(const std::string& key);
    void PlayButton(bool isPositive);
    void PlayBGM();
    void StopBGM();
    /// Pauses (or resumes) every playing sound that follows game time.
    void Pause(bool pause);

    void EffectOn();
    void EffectOff();
    void BGMOn();
    void BGMOff();
    bool isEffectActive() const { return _isEffectActive; }
    bool isBGMActive() const { return _isBGMActive; }

    engine::AudioSource* player(const std::string& key) const;
    bool IsPlaying(const std::string& key) const;

  private:
    template <class F>
    void forEachPlayer(F&& f);

    std::map<std::string, engine::Weak<engine::AudioSource>> sourceList;
    std::map<std::string, bool> unscaleList;
    std::vector<std::string> m_pausedByGame;
    bool m_isInit = false;
    bool _isEffectActive = true;
    bool _isBGMActive = true;
};
