/*
 * Draws numbers from one generator state shared by all callers. Each draw advances it, so
 * repeating a run needs the same seed and the same calls in the same order.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {

namespace {
uint32_t s[4] = {0x9E3779B9u, 0x243F6A88u, 0xB7E15162u, 0x12345678u};

uint32_t rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

uint32_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
}
}  // namespace

void Random::InitState(uint32_t seed) {
    uint64_t x = seed;
    // Stretches one 32-bit seed into four well-mixed state words.
    for (auto& v : s) v = splitmix(x);
}

uint32_t Random::NextUInt() {
    uint32_t result = rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 11);
    return result;
}

float Random::value() {
    // A float holds 24-bit integers exactly, and dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(NextUInt() >> 8) / static_cast<float>((1u << 24) - 1);
}

float Random::Range(float min, float max) {
    return min + (max - min) * value();
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Scales the draw by the span and keeps the high half: with span 6, a draw of 2^31 gives
    // offset 3.
    return static_cast<int>(min + static_cast<int64_t>((static_cast<uint64_t>(NextUInt()) * span) >> 32));
}

Vector2 Random::insideUnitCircle() {
    float a = Range(0.f, 2.f * Mathf::PI);
    // The square root spreads points evenly over the area; a plain radius would crowd the centre.
    float r = std::sqrt(value());
    return {std::cos(a) * r, std::sin(a) * r};
}

}  // namespace engine
