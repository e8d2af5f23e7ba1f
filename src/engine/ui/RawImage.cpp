#include "engine/ui/RawImage.h"

#include "engine/render/internal/UvWrap.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/UIMesh.h"

namespace engine {

namespace {
/// The pieces of one axis: all of the span wrapped, or one piece clamped to the texture.
int axisPieces(float from, float to, bool repeat, detail::WrapPiece (&out)[detail::kMaxWrapPieces]) {
    if (repeat) return detail::SplitWrapped(from, to, out);
    if (from == to) return 0;
    out[0] = {0.f, 1.f, Mathf::Clamp01(from), Mathf::Clamp01(to)};
    return 1;
}
}  // namespace

void RawImage::Populate(UIMesh& mesh, const GraphicPaint& /*paint*/) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = rt->rect();
    if (r.width <= 0.f || r.height <= 0.f) return;
    mesh.BeginBatch(texture.get());
    const bool repeat = texture && texture->wrapMode == TextureWrapMode::Repeat;
    detail::WrapPiece xs[detail::kMaxWrapPieces], ys[detail::kMaxWrapPieces];
    const int nx = axisPieces(uvRect.x, uvRect.x + uvRect.width, repeat, xs);
    const int ny = axisPieces(uvRect.y, uvRect.y + uvRect.height, repeat, ys);
    for (int j = 0; j < ny; ++j) {
        const detail::WrapPiece& y = ys[j];
        // Coordinates count up from the bottom; texture rows run from the top.
        for (int i = 0; i < nx; ++i) {
            const detail::WrapPiece& x = xs[i];
            mesh.AddQuad({r.x + r.width * x.t0, r.y + r.height * y.t0},
                         {r.x + r.width * x.t1, r.y + r.height * y.t1}, {x.u0, 1.f - y.u0},
                         {x.u1, 1.f - y.u1});
        }
    }
}

}  // namespace engine
