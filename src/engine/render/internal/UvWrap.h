#pragma once
// Engine-internal: a repeating texture span cut into pieces that stay inside the texture. SDL
// draws texture coordinates in 0..1 only and has no wrap mode, so a scrolled or repeated layer is
// drawn as a few quads (two for a scroll of one texture width) instead.

#include <algorithm>
#include <cmath>

namespace engine::detail {

/// One piece: the share t0..t1 (0..1) of the drawn length shows texture coordinates u0..u1.
struct WrapPiece {
    float t0, t1, u0, u1;
};

/// At most this many pieces per axis; a longer span shows its first kMaxWrapPieces repeats.
inline constexpr int kMaxWrapPieces = 64;

/// Cuts the coordinate span `from`..`to` (texture widths, any sign, either direction) at whole
/// numbers into pieces in 0..1. Returns the number of pieces written to `out` (0 for an empty
/// span).
inline int SplitWrapped(float from, float to, WrapPiece (&out)[kMaxWrapPieces]) {
    const float lo = std::min(from, to), hi = std::max(from, to);
    const float span = hi - lo;
    if (!(span > 1e-6f) || !std::isfinite(span)) return 0;
    const bool reversed = to < from;
    int n = 0;
    for (float a = lo; a < hi - 1e-6f && n < kMaxWrapPieces;) {
        const float whole = std::floor(a);
        const float b = std::min(hi, whole + 1.f);
        WrapPiece p{(a - lo) / span, (b - lo) / span, a - whole, b - whole};
        if (reversed) p = {1.f - p.t1, 1.f - p.t0, p.u1, p.u0};
        out[n++] = p;
        a = b;
    }
    return n;
}

}  // namespace engine::detail
