#pragma once
// Seedable random numbers (xoshiro128**), so play is reproducible from a seed.

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Random {
  public:
    static void InitState(uint32_t seed);
    /// Uniform in [0, 1].
    static float value();
    /// Uniform in [min, max] (inclusive).
    static float Range(float min, float max);
    /// Uniform in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    static Vector2 insideUnitCircle();
    static uint32_t NextUInt();
};

}  // namespace engine
