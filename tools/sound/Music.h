#pragma once
// The stage music: a calm loop in C major (pads, a soft arpeggio, bass, a bell melody and light
// percussion), 16 bars at 110 beats per minute, folded so its end flows into its start.

#include "AudioBuffer.h"

namespace content {

class Music {
  public:
    static constexpr double kBpm = 110.0;
    static constexpr int kBars = 16;
    /// Seconds of one pass of the loop.
    static double LoopSeconds() { return kBars * 4 * 60.0 / kBpm; }
    /// The loop at `rate`, not yet normalised.
    static AudioBuffer Render(int rate);
};

}  // namespace content
