/*
 * Plays voices through SDL_mixer, one channel per voice. Start fetches the clip's decoded chunk
 * from a cache, builds a separate chunk if the sound begins part-way, and claims a channel; Stop
 * undoes this. voices_ and channelVoice_ mirror each other, so they must change together. A
 * channel stays claimed until Stop, even if its sound has run out. Chunks may be freed only when
 * no channel reads them, which sets the order of work in Stop, Update and the destructor.
 */
#include "engine/audio/SdlAudioMixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;
constexpr int kBufferFrames = 1024;  // about 23 ms at 44.1 kHz

// Maps gain 0..1 to SDL_mixer's 0..128, rounded: 0.5 gives 64. A non-finite gain is silent.
int toMixVolume(float gain) {
    float g = std::isfinite(gain) ? std::clamp(gain, 0.f, 1.f) : 0.f;
    return static_cast<int>(std::lround(g * MIX_MAX_VOLUME));
}

}  // namespace

// The driver hint matters only before SDL audio is initialised, so it is skipped when audio is
// already up. Each failure undoes the steps that succeeded before it.
std::unique_ptr<SdlAudioMixer> SdlAudioMixer::Open(const char* driver) {
    if (driver && !SDL_WasInit(SDL_INIT_AUDIO))
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning("AudioSystem - no audio: {0}", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudioDevice(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, kBufferFrames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE) != 0) {
        Log::Warning("AudioSystem - no audio device: {0}", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Built only once the device is open, so the destructor can close it unconditionally.
    std::unique_ptr<SdlAudioMixer> m(new SdlAudioMixer());
    Uint16 format = 0;
    // The device may have changed the frequency or channel count asked for, so the real values are
    // read back. Frame size follows from them: 16-bit stereo is 16 / 8 * 2 = 4 bytes.
    Mix_QuerySpec(&m->frequency_, &format, &m->channels_);
    m->frameBytes_ = SDL_AUDIO_BITSIZE(format) / 8 * m->channels_;
    m->channelVoice_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), -1);
    return m;
}

SdlAudioMixer::~SdlAudioMixer() {
    // Halt every channel before freeing chunks, and free the per-voice views before the decoded
    // chunks they point into.
    Mix_HaltChannel(-1);
    for (auto& [voice, p] : voices_)
        if (p.own) Mix_FreeChunk(p.own);
    voices_.clear();
    for (auto& [id, d] : decoded_)
        if (d.chunk) Mix_FreeChunk(d.chunk);
    decoded_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioMixer::decoded(const std::shared_ptr<const AudioClip>& clip) {
    auto it = decoded_.find(clip->id());
    if (it != decoded_.end()) return it->second.chunk;
    const auto& bytes = clip->encoded();
    Mix_Chunk* chunk = nullptr;
    if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())))
        chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk)
        Log::Error("AudioSystem - {0}: cannot decode ({1}); it stays silent", clip->name(), Mix_GetError());
    // A failed decode is cached as null too, so the error is logged once and not at each start.
    // The weak pointer keeps the cache from prolonging the clip's life.
    decoded_[clip->id()] = Decoded{clip, chunk};
    return chunk;
}

// Takes the lowest free channel, or doubles the pool (32, 64, 128, 256) and returns the first new
// one. The channel is not claimed here; Start does that after playing succeeds.
int SdlAudioMixer::freeChannel() {
    for (size_t c = 0; c < channelVoice_.size(); ++c)
        if (channelVoice_[c] < 0) return static_cast<int>(c);
    if (static_cast<int>(channelVoice_.size()) >= kMaxChannels) return -1;
    int before = static_cast<int>(channelVoice_.size());
    int now = Mix_AllocateChannels(std::min(kMaxChannels, before * 2));
    channelVoice_.resize(static_cast<size_t>(std::max(now, before)), -1);
    return now > before ? before : -1;
}

void SdlAudioMixer::Start(int voice, const std::shared_ptr<const AudioClip>& clip, double offsetSeconds,
                          bool loop, float gain) {
    Stop(voice);
    if (!clip) return;
    Mix_Chunk* base = decoded(clip);
    if (!base || base->alen == 0 || frameBytes_ <= 0) return;
    double offset = std::isfinite(offsetSeconds) ? std::max(offsetSeconds, 0.0) : 0.0;
    // Byte offset of the start: 0.5 s at 44100 Hz with 4-byte frames is 22050 * 4 = 88200. The cap
    // is applied as a double, before the cast, so a huge offset cannot overflow Uint32.
    Uint32 skip =
        static_cast<Uint32>(std::min<double>(std::floor(offset * frequency_) * frameBytes_, base->alen));
    // The cap may fall inside a frame; cutting back to a frame start keeps the channels' samples
    // aligned.
    skip -= skip % static_cast<Uint32>(frameBytes_);
    if (skip >= base->alen && !loop) return;
    if (skip >= base->alen) skip = 0;
    int channel = freeChannel();
    if (channel < 0) {
        if (!reportedFull_)
            Log::Warning("AudioSystem - all {0} channels are busy: a sound stays silent", kMaxChannels);
        reportedFull_ = true;
        return;
    }
    Mix_Chunk* own = nullptr;
    if (skip > 0 && !loop) {
        own = Mix_QuickLoad_RAW(base->abuf + skip, base->alen - skip);  // a view; frees only itself
    } else if (skip > 0) {
        // Looping repeats the whole chunk, so the data is rotated: ABCDEF with a skip of 2 becomes
        // CDEFAB, which runs on into A after F.
        auto* rotated = static_cast<Uint8*>(SDL_malloc(base->alen));
        if (rotated) {
            std::memcpy(rotated, base->abuf + skip, base->alen - skip);
            std::memcpy(rotated + (base->alen - skip), base->abuf, skip);
            own = Mix_QuickLoad_RAW(rotated, base->alen);
            if (own)
                own->allocated = 1;  // the chunk frees the copy
            else
                SDL_free(rotated);
        }
    }
    // Set before playing, so the sound does not begin at the volume the channel's last user left.
    Mix_Volume(channel, toMixVolume(gain));
    if (Mix_PlayChannel(channel, own ? own : base, loop ? -1 : 0) < 0) {
        Log::Error("AudioSystem - {0}: cannot play ({1})", clip->name(), Mix_GetError());
        if (own) Mix_FreeChunk(own);
        return;
    }
    // Recorded only on success: a voice that could not play has no entry, and later calls for it
    // do nothing.
    voices_[voice] = Playing{channel, own, clip->id()};
    channelVoice_[static_cast<size_t>(channel)] = voice;
}

// Unknown voices are ignored, which lets Start call this unconditionally.
void SdlAudioMixer::Stop(int voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Mix_HaltChannel(it->second.channel);  // synchronous: the channel no longer reads the chunk
    if (it->second.own) Mix_FreeChunk(it->second.own);
    channelVoice_[static_cast<size_t>(it->second.channel)] = -1;
    voices_.erase(it);
}

void SdlAudioMixer::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    if (paused)
        Mix_Pause(it->second.channel);
    else
        Mix_Resume(it->second.channel);
}

void SdlAudioMixer::SetGain(int voice, float gain) {
    if (auto it = voices_.find(voice); it != voices_.end()) Mix_Volume(it->second.channel, toMixVolume(gain));
}

void SdlAudioMixer::Update() {
    // Free decoded clips nobody holds any more, once no voice plays them.
    for (auto it = decoded_.begin(); it != decoded_.end();) {
        // Playing voices hold only the clip's id, not the clip, so an expired clip may still be
        // sounding; its chunk must outlive them.
        bool used = std::any_of(voices_.begin(), voices_.end(),
                                [&](const auto& v) { return v.second.clip == it->first; });
        if (it->second.clip.expired() && !used) {
            if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
            it = decoded_.erase(it);
        } else {
            ++it;
        }
    }
}

int SdlAudioMixer::ChannelOf(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? -1 : it->second.channel;
}

}  // namespace engine
