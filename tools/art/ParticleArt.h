#pragma once
// Particle textures: white with alpha, tinted by the particle systems. Drawn at 200 pixels per
// unit; the small motes are stored at the field's 100.

#include "Canvas.h"

namespace content {

class ParticleArt {
  public:
    static constexpr float kPpu = 200.f;
    static Canvas Dot();     // soft round glow
    static Canvas Spark();   // four-pointed twinkle
    static Canvas Ring();    // thin glowing ring
    static Canvas Square();  // small rounded shard
};

}  // namespace content
