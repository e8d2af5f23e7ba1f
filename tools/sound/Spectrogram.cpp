/*
 * Draws sounds as pictures. Row turns one buffer into a canvas, and each pixel column gets a peak
 * bar on top and below it the spectrum of a windowed block of samples around that moment, coloured
 * by heat(). Sheet then stacks finished rows of any width. The transform works in place, so Row
 * refills its work buffer for each column.
 */
#include "Spectrogram.h"

#include <complex>

#include "Palette.h"

namespace content {

namespace {
// Must stay a power of two, because fft() splits its input in halves.
constexpr int kWindow = 1024;
constexpr int kSpectrumHeight = 120, kWaveHeight = 40;

void fft(std::vector<std::complex<float>>& a) {
    const size_t n = a.size();
    // Puts the samples into bit-reversed order, with j tracking the reverse of i. For 8 samples,
    // index 1 swaps with 4 and 3 with 6; the i < j test keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Merges neighbouring transforms of half the length into one of length `len`, doubling until
    // the whole array is covered.
    for (size_t len = 2; len <= n; len <<= 1) {
        float ang = -2.f * sdf::kPi / static_cast<float>(len);
        std::complex<float> wl(std::cos(ang), std::sin(ang));
        for (size_t i = 0; i < n; i += len) {
            std::complex<float> w(1.f, 0.f);
            for (size_t k = 0; k < len / 2; ++k) {
                auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= wl;
            }
        }
    }
}

Rgba heat(float t) {
    // Dark navy, violet, orange, pale yellow.
    static const Rgba stops[4] = {Rgba::Hex("#0E1226"), Rgba::Hex("#6A2C91"), Rgba::Hex("#F07A2C"),
                                  Rgba::Hex("#FFF3A6")};
    t = sdf::Clamp01(t) * 3.f;
    // The cap at 2 lets t = 1 blend fully into the last stop instead of reading past it. An input
    // of 0.5 becomes 1.5, halfway between violet and orange.
    int i = std::min(2, static_cast<int>(t));
    return Rgba::Mix(stops[i], stops[i + 1], t - i);
}
}  // namespace

Canvas Spectrogram::Row(const AudioBuffer& sound, float columnsPerSecond) {
    int columns = std::max(1, static_cast<int>(sound.seconds() * columnsPerSecond));
    Canvas c(columns, kWaveHeight + kSpectrumHeight);
    c.Fill([](Vec2) { return -1.f; }, palette::kNavyDeep);
    const auto& s = sound.data();
    // Kept fractional, so columns do not drift from the true time over a long sound.
    // `columnsPerSecond` must be above zero.
    double hop = static_cast<double>(sound.rate()) / columnsPerSecond;
    const float nyquist = sound.rate() * 0.5f, lowest = 40.f;
    std::vector<std::complex<float>> buf(kWindow);
    for (int x = 0; x < columns; ++x) {
        size_t centre = static_cast<size_t>(x * hop);
        // Waveform: the peak of this column's samples.
        float peak = 0.f;
        for (size_t i = centre; i < std::min(s.size(), centre + static_cast<size_t>(hop) + 1); ++i)
            peak = std::max(peak, std::abs(s[i]));
        // A full-scale peak of 1 gives 19 pixels either way; silence still draws the centre line.
        int h = static_cast<int>(peak * (kWaveHeight / 2 - 1));
        for (int y = kWaveHeight / 2 - h; y <= kWaveHeight / 2 + h; ++y)
            c.Blend(x, y, Rgba::Hex("#7FDDFF"), 1.f);
        for (int i = 0; i < kWindow; ++i) {
            // Signed, because the block reaches 512 samples before its centre and starts at -512
            // in the first column. Positions outside the sound count as silence.
            long at = static_cast<long>(centre) - kWindow / 2 + i;
            // A Hann window fades the block to zero at both ends, which limits smearing between
            // frequencies.
            float w = 0.5f - 0.5f * std::cos(2.f * sdf::kPi * i / (kWindow - 1));
            buf[i] = {at >= 0 && at < static_cast<long>(s.size()) ? s[static_cast<size_t>(at)] * w : 0.f,
                      0.f};
        }
        fft(buf);
        for (int y = 0; y < kSpectrumHeight; ++y) {
            float frac = 1.f - static_cast<float>(y) / (kSpectrumHeight - 1);
            float freq = lowest * std::pow(nyquist / lowest, frac);
            // The top row would land on bin 512 and is held at 511. At 44100 Hz a bin spans about
            // 43 Hz, so the lowest rows share bin 1.
            int bin = std::clamp(static_cast<int>(freq / nyquist * (kWindow / 2)), 1, kWindow / 2 - 1);
            // A full-scale sine through this window peaks near a quarter of the window length, so
            // dividing by it puts such a sine at about 0 dB.
            float mag = std::abs(buf[static_cast<size_t>(bin)]) / (kWindow / 4.f);
            float db = 20.f * std::log10(std::max(1e-6f, mag));
            // Maps -90 to 0 dB onto the colour range, so -45 dB lands in the middle.
            c.Blend(x, kWaveHeight + y, heat((db + 90.f) / 90.f), 1.f);
        }
    }
    return c;
}

Canvas Spectrogram::Sheet(const std::vector<Canvas>& rows) {
    int width = 0, height = 0;
    for (const auto& r : rows) width = std::max(width, r.width()), height += r.height() + 6;
    // An empty list still yields a canvas of one pixel.
    Canvas sheet(std::max(1, width), std::max(1, height));
    sheet.Fill([](Vec2) { return -1.f; }, palette::kNavyField);
    int y = 0;
    for (const auto& r : rows) {
        sheet.Draw(r, 0.f, static_cast<float>(y));
        y += r.height() + 6;
    }
    return sheet;
}

}  // namespace content
