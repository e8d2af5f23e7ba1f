#pragma once
// A review picture of sounds: per sound, its waveform over a log-frequency spectrogram.

#include <string>
#include <vector>

#include "AudioBuffer.h"
#include "Canvas.h"

namespace content {

class Spectrogram {
  public:
    /// One row: waveform strip and spectrogram, `columnsPerSecond` wide.
    static Canvas Row(const AudioBuffer& sound, float columnsPerSecond);
    /// Stacks rows into one sheet.
    static Canvas Sheet(const std::vector<Canvas>& rows);
};

}  // namespace content
