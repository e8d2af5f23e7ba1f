#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Backend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/internal/MeshBuilder.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/internal/AffineMath.h"
#include "engine/ui/internal/GraphicPaint.h"
#include "engine/ui/internal/UIRenderBridge.h"

namespace engine {

namespace {
RectInt intersect(const RectInt& a, const RectInt& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

/// Bounds in target pixels of a rect transform's rect through `localToTarget`.
RectInt targetBounds(const RectTransform& rt, const Transform::Affine& localToTarget) {
    Vector3 c[4];
    rt.GetLocalCorners(c);
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vector3& p : c) {
        Vector2 q = localToTarget.Apply({p.x, p.y});
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
    int x1 = static_cast<int>(std::lround(maxX)), y1 = static_cast<int>(std::lround(maxY));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

bool insideRect(const RectTransform& rt, Vector2 world) {
    Vector3 l = rt.InverseTransformPoint({world.x, world.y, 0.f});
    Rect r = rt.rect();
    return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

/// The enabled canvas group on `go`, if any (one per object).
CanvasGroup* activeGroup(GameObject* go) {
    auto* g = go->GetComponent<CanvasGroup>();
    return g && g->enabled() ? g : nullptr;
}

/// A live mask on `go`, if any.
RectMask2D* activeMask(GameObject* go) {
    auto* m = go->GetComponent<RectMask2D>();
    return m && m->enabled() ? m : nullptr;
}

/// Canvas nested under the one being walked that is drawn on its own (or hidden).
bool startsSeparateTree(GameObject* go) {
    auto* c = go->GetComponent<Canvas>();
    return c && (!c->enabled() || c->overrideSorting());
}
}  // namespace

// ---- hierarchy ---------------------------------------------------------------------------

RectTransform* Canvas::rectTransform() const {
    return ComponentCast<RectTransform>(transform());
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

Canvas* Canvas::sortingCanvas() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        auto* c = t->gameObject()->GetComponent<Canvas>();
        if (!c) continue;
        if (c->overrideSorting_ || c->isRootCanvas()) return c;
    }
    return const_cast<Canvas*>(this);
}

void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    Refresh();
}

void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
    Refresh();
}

void Canvas::SetPlaneDistance(float d) {
    planeDistance_ = d;
    Refresh();
}

bool Canvas::cameraMode() const {
    const Canvas* root = rootCanvas();
    return root->renderMode_ == RenderMode::ScreenSpaceCamera && root->worldCamera_.get() != nullptr;
}

float Canvas::scaleFactor() const {
    return rootCanvas()->scaleFactor_;
}
Rect Canvas::pixelRect() const {
    return rootCanvas()->pixelRect_;
}

Vector2 Canvas::canvasSize() const {
    const Canvas* root = rootCanvas();
    return {root->pixelRect_.width / root->scaleFactor_, root->pixelRect_.height / root->scaleFactor_};
}

// ---- fitting the root to the screen ------------------------------------------------------

void Canvas::Refresh() {
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Camera* cam = cameraMode() ? worldCamera_.get() : nullptr;
    Vector2Int screen = uibridge::ScreenSize();
    Rect px =
        cam ? cam->pixelRect() : Rect{0.f, 0.f, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->isActiveAndEnabled() ? scaler->ComputeScaleFactor(px.size()) : 1.f;
    pixelRect_ = px;
    scaleFactor_ = s;

    const Vector2 centre{0.5f, 0.5f};
    if (!(rt->anchorMin() == centre) || !(rt->anchorMax() == centre)) rt->SetAnchors(centre, centre);
    if (!(rt->pivot() == centre)) rt->SetPivot(centre);
    Vector2 size{px.width / s, px.height / s};
    if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);

    Vector3 position;
    float scale;
    if (cam) {
        float ortho = cam->orthographicSize > 1e-6f ? cam->orthographicSize : 1e-6f;
        float pixelsPerWorldUnit = px.height / (2.f * ortho);
        Vector3 eye = cam->transform()->position();
        position = {eye.x, eye.y, eye.z + planeDistance_};
        scale = s / pixelsPerWorldUnit;
    } else {
        Vector2 c = px.center();
        position = {c.x, c.y, 0.f};
        scale = s;
    }
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    rt->SetLocalRotation(0.f);
    rt->SetLocalScale({div(scale, parentScale.x), div(scale, parentScale.y), 1.f});
    rt->SetPosition(position);
}

void Canvas::ForceUpdateCanvases() {
    UISystem* ui = UISystem::Find();
    if (!ui) return;
    for (Canvas* c : ui->canvases())
        if (c->isRootCanvas()) c->Refresh();
}

Camera* Canvas::drawingCamera() const {
    const Canvas* root = rootCanvas();
    return root->cameraMode() ? root->worldCamera_.get() : nullptr;
}

bool Canvas::ScreenToWorldPoint(Vector2 screen, Vector2& world) const {
    if (Camera* cam = drawingCamera()) {
        Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0.f});
        world = {w.x, w.y};
    } else {
        world = screen;  // an overlay's world space is the screen's pixels
    }
    return true;
}

Vector2 Canvas::WorldToScreenPoint(Vector3 world) const {
    if (Camera* cam = drawingCamera()) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    return {world.x, world.y};
}

// ---- sorting -----------------------------------------------------------------------------

int Canvas::sortingLayerValue() const {
    const Canvas* s = sortingCanvas();
    return uibridge::SortingLayerValue(s->sortingLayerName_);
}

int Canvas::sortingOrder() const {
    return sortingCanvas()->sortingOrder_;
}

float Canvas::sortDepth() const {
    return rootCanvas()->transform()->position().z;
}

bool Canvas::isOverlay() const {
    return !cameraMode();
}

bool Canvas::IsVisibleTo(const Camera& camera) const {
    if (&camera != drawingCamera()) return false;
    int layer = gameObject() ? gameObject()->layer() : 0;
    return (camera.cullingMask & (1u << layer)) != 0;
}

// ---- drawing -----------------------------------------------------------------------------

void Canvas::Draw(RenderContext& context, const Camera* camera) {
    Canvas* root = rootCanvas();
    if (!isActiveAndEnabled() || !root->isActiveAndEnabled() || sortingCanvas() != this) return;
    if (root->cameraMode() && camera != root->worldCamera()) return;
    root->Refresh();

    Vector2Int target = context.size();
    Vector2Int screen = uibridge::ScreenSize();
    float kx = static_cast<float>(target.x) / static_cast<float>(std::max(1, screen.x));
    float ky = static_cast<float>(target.y) / static_cast<float>(std::max(1, screen.y));
    Camera* cam = drawingCamera();
    Transform::Affine worldToTarget =
        cam ? cam->WorldToPixelMatrix(target)
            : uimath::ScaleTranslate(kx, -ky, 0.f, static_cast<float>(target.y));

    GraphicPaint paint;
    paint.context = &context;
    paint.pixelScale = root->scaleFactor_ * kx;
    if (auto* scaler = root->GetComponent<CanvasScaler>())
        paint.referencePixelsPerUnit = scaler->referencePixelsPerUnit;
    paint.clip = {0, 0, target.x, target.y};
    // A nested canvas still fades with the groups above it.
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        CanvasGroup* g = activeGroup(t->gameObject());
        if (!g) continue;
        paint.groupAlpha *= g->alpha;
        if (g->ignoreParentGroups) break;
    }
    paintNode(transform(), paint, worldToTarget, true);
}

void Canvas::paintNode(Transform* t, GraphicPaint& paint, const Transform::Affine& worldToTarget,
                       bool isRoot) const {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (!isRoot && startsSeparateTree(go)) return;

    const float savedAlpha = paint.groupAlpha;
    const RectInt savedClip = paint.clip;
    if (CanvasGroup* g = activeGroup(go))
        paint.groupAlpha = g->ignoreParentGroups ? g->alpha : paint.groupAlpha * g->alpha;
    if (paint.groupAlpha <= 0.f) {
        paint.groupAlpha = savedAlpha;
        return;
    }

    auto* rt = ComponentCast<RectTransform>(t);
    RectMask2D* mask = rt ? activeMask(go) : nullptr;
    auto* visibleMask = dynamic_cast<Mask*>(mask);
    bool hideOwn = visibleMask && !visibleMask->showMaskGraphic;
    Transform::Affine localToTarget = detail::Compose(worldToTarget, t->worldMatrix());
    if (rt && !hideOwn) {
        paint.localToTarget = localToTarget;
        for (const auto& comp : go->components())
            if (auto* g = ComponentCast<Graphic>(comp.get()); g && g->enabled()) g->Paint(paint);
    }

    bool pushed = false;
    if (mask) {
        RectInt r = targetBounds(*rt, localToTarget);
        paint.context->PushClip(r);
        paint.clip = intersect(paint.clip, r);
        pushed = true;
    }
    if (paint.clip.width > 0 && paint.clip.height > 0)
        for (Transform* child : t->children()) paintNode(child, paint, worldToTarget, false);
    if (pushed) paint.context->PopClip();
    paint.groupAlpha = savedAlpha;
    paint.clip = savedClip;
}

// ---- hit tests ---------------------------------------------------------------------------

void Canvas::RaycastGraphics(Vector2 screen, std::vector<RaycastResult>& out) const {
    Canvas* root = rootCanvas();
    if (!isActiveAndEnabled() || !root->isActiveAndEnabled()) return;
    Vector2 world;
    if (!ScreenToWorldPoint(screen, world)) return;
    // Groups and masks above a nested canvas still apply to it.
    bool blocked = false;
    bool groupsDone = false;
    for (Transform* t = transform()->parent(); t; t = t->parent()) {
        GameObject* go = t->gameObject();
        if (auto* rt = ComponentCast<RectTransform>(t); rt && activeMask(go) && !insideRect(*rt, world))
            return;
        if (CanvasGroup* g = activeGroup(go); g && !groupsDone) {
            if (!g->blocksRaycasts) blocked = true;
            if (g->ignoreParentGroups) groupsDone = true;
        }
    }
    size_t first = out.size();
    int depth = 0;
    raycastNode(transform(), world, blocked, true, depth, out);
    for (size_t i = first; i < out.size(); ++i) out[i].screenPosition = screen;
}

void Canvas::raycastNode(Transform* t, Vector2 world, bool blocked, bool isRoot, int& depth,
                         std::vector<RaycastResult>& out) const {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (!isRoot && startsSeparateTree(go)) return;
    if (CanvasGroup* g = activeGroup(go))
        blocked = g->ignoreParentGroups ? !g->blocksRaycasts : (blocked || !g->blocksRaycasts);
    auto* rt = ComponentCast<RectTransform>(t);
    if (rt && activeMask(go) && !insideRect(*rt, world)) return;
    if (rt) {
        for (const auto& comp : go->components()) {
            auto* g = ComponentCast<Graphic>(comp.get());
            if (!g || !g->enabled()) continue;
            int d = depth++;
            if (blocked || !g->raycastTarget) continue;
            Vector3 l = rt->InverseTransformPoint({world.x, world.y, 0.f});
            Rect r = rt->rect();
            if (l.x < r.xMin() || l.x > r.xMax() || l.y < r.yMin() || l.y > r.yMax()) continue;
            if (!g->IsRaycastLocationValid({l.x, l.y})) continue;
            RaycastResult hit;
            hit.gameObject = go;
            hit.graphic = g;
            hit.canvas = const_cast<Canvas*>(this);
            hit.depth = d;
            hit.sortingLayer = sortingLayerValue();
            hit.sortingOrder = sortingOrder();
            hit.worldPosition = {world.x, world.y, t->position().z};
            out.push_back(hit);
        }
    }
    for (Transform* child : t->children()) raycastNode(child, world, blocked, false, depth, out);
}

// ---- lifecycle ---------------------------------------------------------------------------

void Canvas::Awake() {
    if (!rectTransform())
        Log::Error("Canvas - '{0}' has no RectTransform: create it with RectTransform::Create", name());
}

void Canvas::OnEnable() {
    UISystem::Get().AddCanvas(this);
    if (!registered_) {
        uibridge::RegisterDrawable(this);
        registered_ = true;
    }
    Refresh();
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Find()) ui->RemoveCanvas(this);
    if (registered_) {
        uibridge::UnregisterDrawable(this);
        registered_ = false;
    }
}

}  // namespace engine
