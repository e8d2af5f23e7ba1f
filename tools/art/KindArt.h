#pragma once
// Pictures of the special block kinds and field objects: one cell (0.78 units) drawn at 200
// pixels per unit and stored at the field's 100, like the plain blocks. Every kind carries a shape or mark of
// its own besides its colour, so it reads at a glance also without telling red from green.

#include "Canvas.h"

namespace content {

class KindArt {
  public:
    static constexpr int kSize = 156;
    static constexpr float kPpu = 200.f;

    /// Key of pair n (1..5): a key on the pair's colour with the pair's shape.
    static Canvas Key(int pair);
    /// Laid over a lock of pair n: a veil, a padlock and the pair's shape.
    static Canvas LockOverlay(int pair);
    /// The closed picture of an opening block that opens on line n (1..9): n pips.
    static Canvas OpenLock(int line);
    /// Countdown mark i: i + 1 chevrons (the lines still to go).
    static Canvas Countdown(int index);
    /// Ghost block: solid (`locked` false) or the faint ghost balls pass through; EVEN has two
    /// eyes' dots below, ODD one.
    static Canvas Ghost(bool even, bool locked);
    /// Shutter: open frame or closed slats.
    static Canvas Shutter(bool closed);
    /// Laid over a chained block: two chains across it.
    static Canvas ChainOverlay();
    /// Breaker (`heal` false: dark with a burst) or healer (light with a cross) face.
    static Canvas RangeFace(bool heal);
    /// The range mark over breakers and healers: 1 width, 2 height, 3 cross, 4 around.
    static Canvas RangeMark(int range, bool heal);
    static Canvas RocketBlock();
    /// The flying rocket (pointing up).
    static Canvas Rocket();
    static Canvas Poison();
    static Canvas Ruby();
    /// Extra-ball pick-up giving `units` (1 or 2).
    static Canvas AddBall(int units);
    /// Ray field object: 1 width, 2 height, 3 cross.
    static Canvas Ray(int range);
    static Canvas ChangeDirection();
    /// The one-way barrier: a bar across the field (`width` pixels) with upward chevrons.
    static Canvas Barrier(int width);

    /// The big block: 4 x 4 cells, a framed slab.
    static Canvas Big();
    /// The rotating block (2 x 2 cells) with its damageable quarter at the top left.
    static Canvas Set();
    /// Tetromino n (0-based), its box of cells.
    static Canvas Tetra(int n);
    /// The picture of Line stages called `name` (fine cells of 0.39 units).
    static Canvas Picture(const char* name);
};

}  // namespace content
