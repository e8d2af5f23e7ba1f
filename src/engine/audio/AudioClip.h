#pragma once
// A sound as loaded: its name (the sound key the game asks for), its length, and the encoded
// file (WAV or OGG) that a mixer decodes when it first plays it. The header facts are read at
// load time without an audio device, so clocks and tests know a clip's length anywhere.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AssetStore;

enum class AudioFormat { Wav, Ogg };

class AudioClip {
  public:
    /// Reads a WAV or OGG file; null (with one log line) when it is missing or not such a file.
    /// The name defaults to the file name without its extension.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string name = {});
    /// The same from bytes in memory.
    static std::shared_ptr<AudioClip> FromMemory(std::string name, std::vector<uint8_t> bytes);
    /// A silent 16-bit WAV clip of `seconds` (placeholders, tests); a real device plays silence.
    static std::shared_ptr<AudioClip> Silent(std::string name, double seconds, int frequency = 44100,
                                             int channels = 1);
    /// Teaches the store the "audio" type (entries with a .wav or .ogg file).
    static void RegisterAssetLoader(AssetStore& store);

    const std::string& name() const { return name_; }
    /// Seconds.
    float length() const { return static_cast<float>(lengthSeconds()); }
    double lengthSeconds() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0; }
    int channels() const { return channels_; }
    /// Sample frames per second.
    int frequency() const { return frequency_; }
    /// Sample frames (per channel).
    int64_t samples() const { return samples_; }
    AudioFormat format() const { return format_; }
    /// The file's bytes, as the mixer decodes them.
    const std::vector<uint8_t>& encoded() const { return encoded_; }
    /// Unique in a run; mixers key their decoded copies by it.
    uint64_t id() const { return id_; }

  private:
    AudioClip() = default;

    std::string name_;
    AudioFormat format_ = AudioFormat::Wav;
    int channels_ = 0;
    int frequency_ = 0;
    int64_t samples_ = 0;
    std::vector<uint8_t> encoded_;
    uint64_t id_ = 0;
};

}  // namespace engine
