/*
 * Turns WAV or OGG bytes into a clip that knows its channels, sample rate and length but keeps the
 * sound encoded. Load reads a file and Silent builds a WAV in memory; both end in FromMemory,
 * which picks the decoder by the leading bytes, takes the header facts and moves the bytes into
 * the clip. Decoded WAV samples serve to count frames and are then freed. The id counter is the
 * one piece of shared mutable state, and it is atomic because the store may run the loader on a
 * background thread.
 */
#include "engine/audio/AudioClip.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/assets/AssetStore.h"
#include "engine/core/FileText.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Starts at 1, so 0, the default of id_, never names a finished clip.
std::atomic<uint64_t> g_nextClipId{1};

// Larger sound files are refused unread: the longest the game ships (the music) is 1.5 MB.
constexpr std::size_t kMaxFileBytes = 64u * 1024u * 1024u;

// vorbisfile reads through these from a byte vector.
struct MemoryReader {
    // Borrowed: the vector must stay alive and unmoved for as long as vorbisfile holds the reader.
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// Follows fread: returns whole items, fewer near the end and 0 at the end. `left` cannot underflow
// because seekMemory keeps `at` within the vector.
size_t readMemory(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    size_t want = size * count, left = r->bytes->size() - r->at, n = std::min(want, left);
    if (n) std::memcpy(out, r->bytes->data() + r->at, n);
    r->at += n;
    return size ? n / size : 0;
}

// Follows fseek: 0 on success, -1 with the position unchanged when the target is outside the
// bytes. The position just past the last byte is valid; vorbisfile seeks there to learn the size.
int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->at)
                                            : static_cast<ogg_int64_t>(r->bytes->size());
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes->size())) return -1;
    r->at = static_cast<size_t>(to);
    return 0;
}

// The size cap in FromMemory keeps the position within a 32-bit long.
long tellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->at);
}

// False when the bytes end before the tag does, so short input needs no check by the caller.
bool startsWith(const std::vector<uint8_t>& b, size_t at, const char* tag) {
    size_t n = std::strlen(tag);
    return b.size() >= at + n && std::memcmp(b.data() + at, tag, n) == 0;
}

// No bounds check: the caller must know that four bytes exist at `at`.
uint32_t readLE32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

/// Whether every chunk of a RIFF file lies within its bytes. SDL trusts a chunk's stated length
/// and allocates it before reading: a 55-byte file claiming 4 GB of samples asked for 4 GB.
bool chunksFit(const std::vector<uint8_t>& b) {
    // Chunks begin after the 12 bytes of "RIFF", size and "WAVE". With a 16-byte first chunk, the
    // next header is at 12 + 8 + 16 = 36.
    size_t at = 12;
    while (at + 8 <= b.size()) {
        uint64_t length = readLE32(b, at + 4);
        // The loop condition keeps this subtraction from wrapping, and testing before `at` moves
        // keeps a huge length out of the sum.
        if (length > b.size() - (at + 8)) return false;
        at += 8 + static_cast<size_t>(length) + (length & 1u);  // chunks are padded to even sizes
    }
    return true;
}

// Writes the lowest `bytes` bytes of v, low byte first: 16 in 4 bytes becomes 16, 0, 0, 0.
void putLE(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string name) {
    if (name.empty()) name = std::filesystem::path(path).stem().string();
    // One read of the whole file; the decoders then work on the bytes in memory.
    FileText::Bytes file = FileText::ReadBytes(path, kMaxFileBytes);
    if (!file.ok()) {
        Log::Error("AudioClip - {0}: cannot read {1} ({2})", name, path,
                   file.status == FileText::Status::Missing ? std::string("no such file") : file.problem);
        return nullptr;
    }
    return FromMemory(std::move(name), std::move(file.data));
}

std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string name, std::vector<uint8_t> bytes) {
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    if (bytes.size() > kMaxFileBytes) {  // the decoders take sizes as int
        Log::Error("AudioClip - {0}: {1} bytes are more than a sound may have ({2})", clip->name_,
                   bytes.size(), kMaxFileBytes);
        return nullptr;
    }
    if (startsWith(bytes, 0, "RIFF") && startsWith(bytes, 8, "WAVE")) {
        // SDL decodes every WAV flavour it plays (PCM, float, ADPCM); the decoded size gives
        // the exact length.
        if (!chunksFit(bytes)) {
            Log::Error("AudioClip - {0}: broken WAV file (a chunk is longer than the file)", clip->name_);
            return nullptr;
        }
        SDL_AudioSpec spec{};
        Uint8* pcm = nullptr;
        Uint32 length = 0;
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 hands the stream to SDL to close, on failure too, so no path here frees it.
        if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &pcm, &length)) {
            Log::Error("AudioClip - {0}: broken WAV file ({1})", clip->name_, SDL_GetError());
            return nullptr;
        }
        // Bytes per sample frame across the channels: 16-bit stereo gives 16 / 8 * 2 = 4, so
        // 176400 decoded bytes are 44100 frames.
        int frameBytes = SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels;
        clip->format_ = AudioFormat::Wav;
        clip->channels_ = spec.channels;
        clip->frequency_ = spec.freq;
        clip->samples_ = frameBytes > 0 ? length / frameBytes : 0;
        SDL_FreeWAV(pcm);
    } else if (startsWith(bytes, 0, "OggS")) {
        MemoryReader reader{&bytes};
        // The close callback is null because the bytes belong to this function, not to vorbisfile.
        ov_callbacks io{readMemory, seekMemory, nullptr, tellMemory};
        OggVorbis_File vf;
        if (ov_open_callbacks(&reader, &vf, nullptr, 0, io) != 0) {
            Log::Error("AudioClip - {0}: broken or non-Vorbis OGG file", clip->name_);
            return nullptr;
        }
        vorbis_info* info = ov_info(&vf, -1);
        // -1 asks for the total of the whole stream. The call reports failure as a negative
        // number, which becomes 0 samples below.
        ogg_int64_t total = ov_pcm_total(&vf, -1);
        clip->format_ = AudioFormat::Ogg;
        clip->channels_ = info ? info->channels : 0;
        clip->frequency_ = info ? static_cast<int>(info->rate) : 0;
        clip->samples_ = total > 0 ? total : 0;
        // `info` points into vf, so its values are copied before this call; the bytes may be moved
        // only after it.
        ov_clear(&vf);
    } else {
        Log::Error("AudioClip - {0}: not a WAV or OGG file", clip->name_);
        return nullptr;
    }
    if (clip->channels_ <= 0 || clip->frequency_ <= 0) {
        Log::Error("AudioClip - {0}: no channels or sample rate in the file", clip->name_);
        return nullptr;
    }
    // Moved last, since both decoders read from `bytes` in place. A rejected file returns earlier
    // and uses up no id.
    clip->encoded_ = std::move(bytes);
    clip->id_ = g_nextClipId.fetch_add(1);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, double seconds, int frequency, int channels) {
    frequency = std::clamp(frequency, 1000, 192000);
    channels = std::clamp(channels, 1, 8);
    // NaN and infinity become 0 here, because clamp lets NaN through and llround has no defined
    // result for it.
    double s = std::isfinite(seconds) ? std::clamp(seconds, 0.0, 3600.0) : 0.0;
    uint32_t frames = static_cast<uint32_t>(std::llround(s * frequency));
    // Two bytes per sample: 0.5 s of mono at 44100 gives 22050 frames and 44100 data bytes, a file
    // of 44144 bytes with its 44-byte header.
    uint32_t dataBytes = frames * 2u * static_cast<uint32_t>(channels);
    std::vector<uint8_t> wav;
    wav.reserve(44 + dataBytes);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own tag and size field, hence 36 rather than 44.
    putLE(wav, 36 + dataBytes, 4);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLE(wav, 16, 4);
    putLE(wav, 1, 2);  // PCM
    putLE(wav, static_cast<uint32_t>(channels), 2);
    putLE(wav, static_cast<uint32_t>(frequency), 4);
    putLE(wav, static_cast<uint32_t>(frequency * channels * 2), 4);
    putLE(wav, static_cast<uint32_t>(channels * 2), 2);
    putLE(wav, 16, 2);
    wav.insert(wav.end(), {'d', 'a', 't', 'a'});
    putLE(wav, dataBytes, 4);
    // Zero is silence in signed 16-bit PCM.
    wav.resize(wav.size() + dataBytes, 0);
    return FromMemory(std::move(name), std::move(wav));
}

void AudioClip::RegisterAssetLoader(AssetStore& store) {
    store.RegisterLoader<AudioClip>("audio", [](const CatalogEntry& e) { return Load(e.path); });
    // Must follow RegisterLoader, since registering a loader withdraws the leave.
    store.AllowBackgroundLoad<AudioClip>("audio");  // reads and decodes, nothing shared
}

}  // namespace engine
