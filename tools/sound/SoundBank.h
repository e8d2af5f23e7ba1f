#pragma once
// The game's sound effects and music, synthesised: every name of the sound table, each short,
// distinct and click-free, normalised below full scale.

#include <string>
#include <vector>

#include "AudioBuffer.h"

namespace content {

class SoundBank {
  public:
    static constexpr int kEffectRate = 44100;
    static constexpr int kMusicRate = 22050;

    /// Every sound name, in the order of the sound table.
    static const std::vector<std::string>& Names();
    /// The finished sound of `name` (normalised, faded); an empty buffer for an unknown name.
    static AudioBuffer Make(const std::string& name);
};

}  // namespace content
