/*
 * Shapes a mono sound in place and writes it as a WAV file. Times in seconds become sample indexes
 * by truncation, and mixing never lengthens the buffer. Samples may pass full scale while sounds
 * are summed; Normalize rescales them, and WriteWav clips what is still too loud.
 */
#include "AudioBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Dsp.h"
#include "OutputFile.h"

namespace content {

AudioBuffer::AudioBuffer(int rate, double seconds)
    : rate_(rate), data_(static_cast<size_t>(std::max(0.0, seconds) * rate), 0.f) {}

void AudioBuffer::Mix(const AudioBuffer& other, double start, float gain) {
    // A negative start counts as 0, and what runs past the end is dropped.
    size_t from = static_cast<size_t>(std::max(0.0, start) * rate_);
    for (size_t i = 0; i < other.size() && from + i < data_.size(); ++i)
        data_[from + i] += other.data_[i] * gain;
}

void AudioBuffer::AddReverb(float wet, float size, float damping, float feedback) {
    dsp::Reverb reverb(rate_, size, damping);
    // The length stays the same, so the tail needs room already present at the end.
    for (auto& s : data_) s += wet * reverb.Process(s, feedback);
}

void AudioBuffer::FoldLoop(double loopSeconds) {
    size_t n = static_cast<size_t>(loopSeconds * rate_);
    if (n == 0 || n >= data_.size()) return;
    // With n = 100, sample 250 is added to sample 50. Targets lie below n and sources at or above
    // it, so no folded sample is read again.
    for (size_t i = n; i < data_.size(); ++i) data_[i % n] += data_[i];
    data_.resize(n);
}

void AudioBuffer::Fade(double in, double out) {
    size_t a = std::min(data_.size(), static_cast<size_t>(in * rate_));
    size_t b = std::min(data_.size(), static_cast<size_t>(out * rate_));
    // Four samples are scaled by 0, 0.25, 0.5 and 0.75; a zero length skips the loop and its
    // division.
    for (size_t i = 0; i < a; ++i) data_[i] *= static_cast<float>(i) / a;
    for (size_t i = 0; i < b; ++i) data_[data_.size() - 1 - i] *= static_cast<float>(i) / b;
}

void AudioBuffer::Normalize(float peakDb) {
    float peak = Peak();
    if (peak <= 0.f) return;
    // A target of -6 dB is about 0.5, so a peak of 0.25 gives a gain of about 2.
    float gain = std::pow(10.f, peakDb / 20.f) / peak;
    for (auto& s : data_) s *= gain;
}

void AudioBuffer::RemoveDc() {
    if (data_.empty()) return;
    double mean = 0.0;
    for (float s : data_) mean += s;
    mean /= data_.size();
    for (auto& s : data_) s -= static_cast<float>(mean);
}

float AudioBuffer::Peak() const {
    float p = 0.f;
    for (float s : data_) p = std::max(p, std::abs(s));
    return p;
}

float AudioBuffer::Rms() const {
    if (data_.empty()) return 0.f;
    double sum = 0.0;
    for (float s : data_) sum += static_cast<double>(s) * s;
    return static_cast<float>(std::sqrt(sum / data_.size()));
}

bool AudioBuffer::WriteWav(const std::string& path) const {
    std::string out;
    // Lowest byte first, as WAV requires, whatever the machine's byte order.
    auto put = [&](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    uint32_t dataBytes = static_cast<uint32_t>(data_.size() * 2);
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The 44 header bytes less the first 8, plus the samples.
    put(36 + dataBytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(static_cast<uint32_t>(rate_), 4);
    put(static_cast<uint32_t>(rate_ * 2), 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(dataBytes, 4);
    for (float s : data_) {
        long v = std::lround(std::clamp(s, -1.f, 1.f) * 32767.f);
        put(static_cast<uint32_t>(static_cast<int16_t>(v)) & 0xFFFF, 2);
    }
    return OutputFile::Write(path, out);
}

}  // namespace content
