#pragma once
// A colour over normalised time 0..1 from a few colour keys (alpha included), interpolated
// linearly; before the first key and after the last it holds the end colour. An empty
// gradient is white.

#include <initializer_list>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Gradient {
  public:
    struct Key {
        float time = 0.f;
        Color color;
    };

    Gradient() = default;
    /// Keys in any order (sorted by time here).
    Gradient(std::initializer_list<Key> keys);
    /// From `from` at 0 to `to` at 1.
    static Gradient Between(Color from, Color to) { return Gradient({{0.f, from}, {1.f, to}}); }

    void AddKey(float time, Color color);
    Color Evaluate(float time) const;
    const std::vector<Key>& keys() const { return keys_; }
    bool empty() const { return keys_.empty(); }

  private:
    std::vector<Key> keys_;
};

}  // namespace engine
