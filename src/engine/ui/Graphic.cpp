/*
 * Turns the mesh a subclass builds in Populate into draw calls, and keeps the cross-fade tint.
 * Fades are not ticked: CrossFadeColor stores two end colours, a start time and a duration, and
 * currentTint works out the colour whenever it is asked. Paint reads that tint, has Populate fill
 * a shared mesh, moves it to target space, culls it and submits its batches.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/internal/GraphicPaint.h"
#include "engine/ui/internal/UIMesh.h"
#include "engine/ui/internal/UIStamps.h"

namespace engine {

namespace {
double clockNow(bool unscaled) {
    return unscaled ? static_cast<double>(Time::unscaledTime()) : Time::timeAsDouble();
}
}  // namespace

RectTransform* Graphic::rectTransform() const {
    auto* rt = ComponentCast<RectTransform>(transform());
    if (!rt && !warnedNoRect_) {
        warnedNoRect_ = true;
        Log::Error("Graphic - '{0}' has no RectTransform: create UI objects with RectTransform::Create",
                   name());
    }
    return rt;
}

Canvas* Graphic::canvas() const {
    return GetComponentInParent<Canvas>();
}

Color Graphic::currentTint() const {
    if (tintDuration_ <= 0.f) return tintTo_;
    // t is not clamped here and grows past 1 once the fade is over, because tintDuration_ is not
    // reset at the end. The clock must be the one that gave tintStart_, hence the stored flag.
    float t = static_cast<float>((clockNow(tintUnscaled_) - tintStart_) / tintDuration_);
    return Color::Lerp(tintFrom_, tintTo_, t);
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    Color now = currentTint();
    // An unselected channel freezes at its present value, even in mid-fade: an alpha fade from 1
    // to 0 that has reached 0.5 stays at 0.5 when an RGB-only fade replaces it.
    if (!useRGB) target = {now.r, now.g, now.b, target.a};
    if (!useAlpha) target.a = now.a;
    // Only a settled tint may skip; with a fade still running, the same target starts a new fade
    // from the present colour.
    if (target == tintTo_ && tintDuration_ <= 0.f) return;
    tintFrom_ = now;
    tintTo_ = target;
    tintUnscaled_ = ignoreTimeScale;
    tintStart_ = clockNow(ignoreTimeScale);
    tintDuration_ = std::max(0.f, duration);
}

void Graphic::CrossFadeAlpha(float a, float duration, bool ignoreTimeScale) {
    CrossFadeColor({1.f, 1.f, 1.f, a}, duration, ignoreTimeScale, true, false);
}

bool Graphic::IsRaycastLocationValid(Vector2) const {
    return true;
}

void Graphic::RaycastAreaChanged() {
    uistamps::StructureChanged();
}

// Whether a graphic is a raycast candidate changes with its activity: the canvases' lists of
// candidates are rebuilt.
Graphic::~Graphic() {
    uistamps::StructureChanged();
}

void Graphic::OnEnable() {
    uistamps::StructureChanged();
}

void Graphic::OnDisable() {
    uistamps::StructureChanged();
}

void Graphic::Paint(const GraphicPaint& paint) {
    Color tint = currentTint();
    tint.a *= paint.groupAlpha;
    if (tint.a * color.a <= 0.f) return;  // invisible (it may still catch touches)

    // Populate must not paint another graphic, as that would clear this mesh while it is being
    // filled.
    static UIMesh mesh;  // scratch, reused by every graphic (main thread only)
    mesh.Clear();
    mesh.color = color;
    Populate(mesh, paint);
    if (mesh.indices.empty()) return;

    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (Vertex& v : mesh.vertices) {
        v.position = paint.localToTarget.Apply(v.position);
        v.color = v.color * tint;
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
        minY = std::min(minY, v.position.y);
        maxY = std::max(maxY, v.position.y);
    }
    const RectInt& c = paint.clip;
    // The test uses the bounding box of the transformed vertices, so it must follow the loop. A
    // box that only touches the clip's edge counts as outside.
    if (maxX <= c.x || maxY <= c.y || minX >= c.x + c.width || minY >= c.y + c.height) return;  // culled
    for (const UIMesh::Batch& b : mesh.batches) {
        if (b.indexCount == 0) continue;
        paint.context->DrawGeometry(b.texture, mesh.vertices.data(), static_cast<int>(mesh.vertices.size()),
                                    mesh.indices.data() + b.firstIndex, b.indexCount);
    }
}

}  // namespace engine
