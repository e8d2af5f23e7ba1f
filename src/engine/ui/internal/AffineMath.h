#pragma once
// 2D affine helpers over Transform::Affine ([a c tx; b d ty]) for the UI's canvas-to-pixel
// mappings (composition lives with the renderer's). Engine-internal.

#include <cmath>

#include "engine/core/Transform.h"

namespace engine::uimath {

inline Transform::Affine ScaleTranslate(float sx, float sy, float tx, float ty) {
    Transform::Affine r;
    r.a = sx;
    r.d = sy;
    r.tx = tx;
    r.ty = ty;
    return r;
}

/// True when the mapping neither rotates nor shears (text can then snap to whole pixels).
inline bool IsAxisAligned(const Transform::Affine& m) {
    return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f;
}

}  // namespace engine::uimath
