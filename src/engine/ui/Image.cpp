/*
 * Builds the mesh of a sprite image as a plain quad, a nine-part sliced frame, or a partial fill
 * that is straight or radial. Populate takes the rect, shrinks it if the aspect must be kept, and
 * hands it to the builder for the image's type. The builders share spriteUV for the sprite's place
 * in its texture, and the fills use lerpUV so that a partial shape crops the picture instead of
 * squeezing it.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/GraphicPaint.h"
#include "engine/ui/internal/UIMesh.h"

namespace engine {

namespace {
// Maps p's relative place in r to the same place between the two UV corners. An axis of zero size
// yields uvMin instead of dividing by zero.
Vector2 lerpUV(Vector2 uvMin, Vector2 uvMax, const Rect& r, Vector2 p) {
    float tx = r.width != 0.f ? (p.x - r.x) / r.width : 0.f;
    float ty = r.height != 0.f ? (p.y - r.y) / r.height : 0.f;
    return {uvMin.x + (uvMax.x - uvMin.x) * tx, uvMin.y + (uvMax.y - uvMin.y) * ty};
}

/// Where a ray from the rect's centre at `degrees` leaves the rect.
Vector2 boundaryPoint(const Rect& r, float degrees) {
    float rad = degrees * Mathf::Deg2Rad;
    float dx = std::cos(rad), dy = std::sin(rad);
    float hw = r.width * 0.5f, hh = r.height * 0.5f;
    // sx and sy are the distances along the ray to the vertical and horizontal sides, and the
    // nearer one is the exit. A ray almost parallel to a side gets 1e30, so the other axis wins:
    // in a 200 by 100 rect at 0 degrees, sx is 100 and the point lies 100 right of the centre.
    float sx = std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f;
    float sy = std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f;
    float s = std::min(sx, sy);
    Vector2 c = r.center();
    return {c.x + dx * s, c.y + dy * s};
}
}  // namespace

void Image::spriteUV(Vector2& uvMin, Vector2& uvMax) const {
    const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    if (!tex || tex->width() <= 0 || tex->height() <= 0) {
        // Without a usable texture the UVs span the full range, with v flipped as in the normal
        // case.
        uvMin = {0.f, 1.f};
        uvMax = {1.f, 0.f};
        return;
    }
    float w = static_cast<float>(tex->width()), h = static_cast<float>(tex->height());
    const Rect& s = sprite->rect;
    // uvMin belongs to the rect's lower left corner, so its v is the larger one. A sprite rect of
    // x 64, y 32, width 64, height 32 in a 256 by 128 texture gives uvMin (0.25, 0.5) and uvMax
    // (0.5, 0.25).
    uvMin = {s.x / w, (s.y + s.height) / h};  // texture rows run top to bottom
    uvMax = {(s.x + s.width) / w, s.y / h};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !sprite) return;
    float ppu = sprite->pixelsPerUnit / 100.f * pixelsPerUnitMultiplier;
    if (ppu <= 0.f) ppu = 1.f;
    // Both anchors are brought to one point before the size is set, so a stretched image loses its
    // stretch. A sprite 200 pixels wide at 200 pixels per unit, with multiplier 1, gets a width of
    // 100.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta({sprite->rect.width / ppu, sprite->rect.height / ppu});
}

void Image::Populate(UIMesh& mesh, const GraphicPaint& paint) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Rect r = rt->rect();
    if (r.width <= 0.f || r.height <= 0.f) return;
    // A null texture still opens a batch, so an image without a sprite is drawn in plain colour.
    mesh.BeginBatch(sprite && sprite->texture ? sprite->texture.get() : nullptr);

    // The spare space is shared out by the pivot. A square sprite in a 200 by 100 rect with pivot
    // x 0.5 becomes 100 wide and moves right by 50. Sliced images are left out because their
    // borders adapt to any rect.
    if (preserveAspect && sprite && type != Type::Sliced && sprite->rect.width > 0.f &&
        sprite->rect.height > 0.f) {
        float spriteAspect = sprite->rect.width / sprite->rect.height;
        float rectAspect = r.width / r.height;
        Vector2 pv = rt->pivot();
        if (spriteAspect > rectAspect) {
            float h = r.width / spriteAspect;
            r.y += (r.height - h) * pv.y;
            r.height = h;
        } else {
            float w = r.height * spriteAspect;
            r.x += (r.width - w) * pv.x;
            r.width = w;
        }
    }

    switch (type) {
        case Type::Sliced: {
            float ppu = sprite ? sprite->pixelsPerUnit / std::max(1e-3f, paint.referencePixelsPerUnit) : 1.f;
            addSliced(mesh, r, ppu * pixelsPerUnitMultiplier);
            break;
        }
        case Type::Filled:
            addFilled(mesh, r);
            break;
        case Type::Simple: {
            Vector2 uvMin, uvMax;
            spriteUV(uvMin, uvMax);
            mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, uvMin, uvMax);
            break;
        }
    }
}

void Image::addSliced(UIMesh& mesh, const Rect& r, float ppu) const {
    Vector2 uvMin, uvMax;
    spriteUV(uvMin, uvMax);
    const Texture* tex = sprite && sprite->texture ? sprite->texture.get() : nullptr;
    bool hasBorder = sprite && tex &&
                     (sprite->border[0] + sprite->border[1] + sprite->border[2] + sprite->border[3]) > 0.f;
    if (!hasBorder) {
        mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, uvMin, uvMax);
        return;
    }
    if (ppu <= 0.f) ppu = 1.f;
    // border: left, bottom, right, top (sprite pixels)
    float bl = sprite->border[0] / ppu, bb = sprite->border[1] / ppu;
    float br = sprite->border[2] / ppu, bt = sprite->border[3] / ppu;
    // A rect smaller than its borders shrinks all of them by the same factor, so rounded
    // corners stay round.
    float k = 1.f;
    // Borders of 30 and 30 in a rect 40 wide give k = 2/3, so each becomes 20 and the middle
    // column has no width left; the loop below skips such empty cells.
    if (bl + br > r.width) k = std::min(k, r.width / (bl + br));
    if (bb + bt > r.height) k = std::min(k, r.height / (bb + bt));
    bl *= k;
    br *= k;
    bb *= k;
    bt *= k;
    float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    float us[4] = {uvMin.x, uvMin.x + sprite->border[0] / tw, uvMax.x - sprite->border[2] / tw, uvMax.x};
    // v falls as y rises, so the bottom border is subtracted and the top one added. The UV cuts
    // use the unscaled borders: shrinking the corners on screen still shows the whole corner art.
    float vs[4] = {uvMin.y, uvMin.y - sprite->border[1] / th, uvMax.y + sprite->border[3] / th, uvMax.y};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            if (x == 1 && y == 1 && !fillCenter) continue;
            if (xs[x + 1] - xs[x] <= 0.f || ys[y + 1] - ys[y] <= 0.f) continue;
            mesh.AddQuad({xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]});
        }
    }
}

void Image::addFilled(UIMesh& mesh, const Rect& r) const {
    float a = Mathf::Clamp01(fillAmount);
    if (a <= 0.f) return;
    Vector2 uvMin, uvMax;
    spriteUV(uvMin, uvMax);
    if (fillMethod == FillMethod::Radial360) {
        addRadial(mesh, r, a);
        return;
    }
    Vector2 p0{r.xMin(), r.yMin()}, p1{r.xMax(), r.yMax()};
    // Any origin other than Right fills from the left, and in the other branch any origin other
    // than Top fills from the bottom. With width 100 and amount 0.25 from the right, p0.x moves to
    // 25 short of the right edge.
    if (fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == Right)
            p0.x = r.xMax() - r.width * a;
        else
            p1.x = r.xMin() + r.width * a;
    } else {
        if (fillOrigin == Top)
            p0.y = r.yMax() - r.height * a;
        else
            p1.y = r.yMin() + r.height * a;
    }
    mesh.AddQuad(p0, p1, lerpUV(uvMin, uvMax, r, p0), lerpUV(uvMin, uvMax, r, p1));
}

void Image::addRadial(UIMesh& mesh, const Rect& r, float amount) const {
    Vector2 uvMin, uvMax;
    spriteUV(uvMin, uvMax);
    if (amount >= 1.f) {
        mesh.AddQuad({r.xMin(), r.yMin()}, {r.xMax(), r.yMax()}, uvMin, uvMax);
        return;
    }
    static const float kStart[4] = {-90.f, 0.f, 90.f, 180.f};  // bottom, right, top, left
    // The clamp keeps an out-of-range origin inside the table.
    float start = kStart[std::clamp(fillOrigin, 0, 3)];
    float sweep = amount * 360.f;
    float dir = fillClockwise ? -1.f : 1.f;
    // Angles (along the sweep) at which the outline turns a corner.
    std::vector<float> along{0.f};
    Vector2 c = r.center();
    for (Vector2 corner : {Vector2{r.xMax(), r.yMax()}, Vector2{r.xMin(), r.yMax()},
                           Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()}}) {
        float ang = std::atan2(corner.y - c.y, corner.x - c.x) * Mathf::Rad2Deg;
        // Each corner's angle is measured from the start in the fill direction, within one turn.
        // In a square filled clockwise from the top by 0.25, the sweep is 90 and only the top
        // right corner, at 45, falls inside, giving two triangles. The strict comparisons drop
        // corners that coincide with either end.
        float t = Mathf::Repeat((ang - start) * dir, 360.f);
        if (t > 0.f && t < sweep) along.push_back(t);
    }
    std::sort(along.begin(), along.end());
    // The sweep exceeds every corner kept, so adding it after the sort preserves the order the
    // triangle fan needs.
    along.push_back(sweep);
    int centre = mesh.AddVertex(c, lerpUV(uvMin, uvMax, r, c));
    int prev = -1;
    for (float t : along) {
        Vector2 p = boundaryPoint(r, start + dir * t);
        int idx = mesh.AddVertex(p, lerpUV(uvMin, uvMax, r, p));
        if (prev >= 0) mesh.AddTriangle(centre, prev, idx);
        prev = idx;
    }
}

}  // namespace engine
