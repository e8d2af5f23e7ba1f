#pragma once
// A mono sound being built: float samples at one rate, with the mixing, shaping and writing
// steps the sound generator needs (16-bit PCM WAV out).

#include <algorithm>
#include <string>
#include <vector>

namespace content {

class AudioBuffer {
  public:
    AudioBuffer(int rate, double seconds);

    int rate() const { return rate_; }
    size_t size() const { return data_.size(); }
    double seconds() const { return static_cast<double>(data_.size()) / rate_; }
    const std::vector<float>& data() const { return data_; }
    float& at(size_t i) { return data_[i]; }

    /// Adds `voice(t)` (t in seconds from `start`) for `length` seconds, clipped to the buffer.
    template <class Voice>
    void Render(double start, double length, Voice voice) {
        size_t from = static_cast<size_t>(std::max(0.0, start) * rate_);
        size_t to = std::min(data_.size(), static_cast<size_t>((start + length) * rate_));
        for (size_t i = from; i < to; ++i) data_[i] += voice(static_cast<double>(i) / rate_ - start);
    }
    /// Adds another buffer of the same rate at `start` seconds, scaled by `gain`.
    void Mix(const AudioBuffer& other, double start, float gain = 1.f);
    /// Adds a reverberated copy (`wet` of it) of the whole buffer to itself.
    void AddReverb(float wet, float size = 1.f, float damping = 0.35f, float feedback = 0.82f);
    /// For a seamless loop: folds everything after `loopSeconds` back onto the start and cuts
    /// the buffer there, so tails of the end ring on into the next pass.
    void FoldLoop(double loopSeconds);
    /// Short fades against clicks at both ends (seconds).
    void Fade(double in, double out);
    /// Scales so the highest peak sits at `peakDb` dBFS.
    void Normalize(float peakDb);
    /// Removes a constant offset.
    void RemoveDc();

    float Peak() const;
    float Rms() const;

    /// 16-bit PCM mono WAV through a temporary file; false with a message on stderr.
    bool WriteWav(const std::string& path) const;

  private:
    int rate_;
    std::vector<float> data_;
};

}  // namespace content
