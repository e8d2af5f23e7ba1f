/*
 * Fits a UI tree to the screen or to a camera's viewport, paints it, and finds the graphics under
 * a screen point. Size and scale belong to the topmost canvas: Refresh computes them and the
 * canvases below read them through rootCanvas(). Draw refreshes the root, builds a world-to-target
 * matrix and starts paintNode, which recurses in hierarchy order and carries alpha and clip in one
 * shared GraphicPaint. Raycasts go through a flat candidate list that raycastList() rebuilds once
 * it no longer matches the tree. Setters and lifecycle hooks that affect hit tests raise a
 * structure stamp, which makes such lists stale.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Backend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderContext.h"
#include "engine/render/internal/MeshBuilder.h"
#include "engine/ui/CachedLayer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/internal/AffineMath.h"
#include "engine/ui/internal/GraphicPaint.h"
#include "engine/ui/internal/UIRenderBridge.h"
#include "engine/ui/internal/UIStamps.h"

namespace engine {

namespace {
// Rectangles that do not meet give a size of 0, not a negative one: x spans 0..10 and 20..30 give
// x0 = 20, x1 = 10, width 0. paintNode relies on this to detect an empty clip.
RectInt intersect(const RectInt& a, const RectInt& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

/// Bounds in target pixels of a rect transform's rect through `localToTarget`.
RectInt targetBounds(const RectTransform& rt, const Transform::Affine& localToTarget) {
    Vector3 c[4];
    rt.GetLocalCorners(c);
    // All four corners count, because rotation or the flipped y axis can make any of them the
    // extreme one.
    float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
    for (const Vector3& p : c) {
        Vector2 q = localToTarget.Apply({p.x, p.y});
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    // Rounds the edges rather than the size, so rects that share an edge also share its pixel:
    // 10.4..20.6 becomes 10..21, width 11.
    int x0 = static_cast<int>(std::lround(minX)), y0 = static_cast<int>(std::lround(minY));
    int x1 = static_cast<int>(std::lround(maxX)), y1 = static_cast<int>(std::lround(maxY));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// Tests in the rect's own space, so a rotated rect is hit exactly, whereas painting clips to its
// axis-aligned bounds. All four edges count as inside.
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
    // A disabled canvas cuts the walk as well, which is how its whole subtree disappears; an
    // enabled overriding one is reached through its own Draw instead.
    auto* c = go->GetComponent<Canvas>();
    return c && (!c->enabled() || c->overrideSorting());
}
}  // namespace

// ---- hierarchy ---------------------------------------------------------------------------

RectTransform* Canvas::rectTransform() const {
    // Null when the object carries a plain Transform; Refresh and Awake both check for that.
    return ComponentCast<RectTransform>(transform());
}

// Climbs to the very top and keeps the last canvas met, enabled or not, so a disabled canvas above
// still counts as the root.
Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (Transform* t = transform()->parent(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

// Climbs from this canvas and passes over nested ones that do not override: with root > A
// (overriding) > B, B gets A. The root ends the search whatever its own flag says.
Canvas* Canvas::sortingCanvas() const {
    for (Transform* t = transform(); t; t = t->parent()) {
        auto* c = t->gameObject()->GetComponent<Canvas>();
        if (!c) continue;
        if (c->overrideSorting_ || c->isRootCanvas()) return c;
    }
    return const_cast<Canvas*>(this);
}

// On a nested canvas the mode is stored but has no effect while it stays nested, since
// cameraMode() reads the root's and Refresh returns at once.
void Canvas::SetRenderMode(RenderMode mode) {
    renderMode_ = mode;
    uistamps::StructureChanged();
    Refresh();
}

// Null is accepted: cameraMode() then turns false and the canvas is fitted as an overlay.
void Canvas::SetWorldCamera(Camera* camera) {
    worldCamera_ = camera;
    uistamps::StructureChanged();
    Refresh();
}

// Sorting decides which canvas's graphics a raycast meets first.
void Canvas::SetSortingLayerName(std::string name) {
    sortingLayerName_ = std::move(name);
    uistamps::StructureChanged();
}

// A nested canvas that does not override keeps this value, but sortingOrder() goes on reporting
// its sorting canvas's order.
void Canvas::SetSortingOrder(int order) {
    sortingOrder_ = order;
    uistamps::StructureChanged();
}

// Moves the point where trees are cut: the parent's walks stop at an overriding canvas, so both
// candidate lists have to be rebuilt.
void Canvas::SetOverrideSorting(bool value) {
    overrideSorting_ = value;
    uistamps::StructureChanged();
}

// Affects only the root's z in camera mode, so no structure stamp is raised.
void Canvas::SetPlaneDistance(float d) {
    planeDistance_ = d;
    Refresh();
}

// Both conditions are read from the root, so a whole tree is in one mode. The camera test lets a
// ScreenSpaceCamera canvas without a camera act as an overlay.
bool Canvas::cameraMode() const {
    const Canvas* root = rootCanvas();
    return root->renderMode_ == RenderMode::ScreenSpaceCamera && root->worldCamera_.get() != nullptr;
}

// The value of the root's last Refresh; it is not recomputed here.
float Canvas::scaleFactor() const {
    return rootCanvas()->scaleFactor_;
}
Rect Canvas::pixelRect() const {
    return rootCanvas()->pixelRect_;
}

// A 1080 x 1920 area at scale factor 1.5 is 720 x 1280 canvas units.
Vector2 Canvas::canvasSize() const {
    const Canvas* root = rootCanvas();
    return {root->pixelRect_.width / root->scaleFactor_, root->pixelRect_.height / root->scaleFactor_};
}

// ---- fitting the root to the screen ------------------------------------------------------

void Canvas::Refresh() {
    // Nested canvases are laid out by their parents; fitting them too would overwrite that layout.
    if (!isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    Camera* cam = cameraMode() ? worldCamera_.get() : nullptr;
    Vector2Int screen = uibridge::ScreenSize();
    Rect px =
        cam ? cam->pixelRect() : Rect{0.f, 0.f, static_cast<float>(screen.x), static_cast<float>(screen.y)};
    // Without an active scaler one canvas unit is one screen pixel.
    auto* scaler = GetComponent<CanvasScaler>();
    float s = scaler && scaler->isActiveAndEnabled() ? scaler->ComputeScaleFactor(px.size()) : 1.f;
    pixelRect_ = px;
    scaleFactor_ = s;

    // The position set below is the middle of the covered area, which is right only with a centred
    // pivot. Comparing first spares the setters on the many frames where nothing has changed.
    const Vector2 centre{0.5f, 0.5f};
    if (!(rt->anchorMin() == centre) || !(rt->anchorMax() == centre)) rt->SetAnchors(centre, centre);
    if (!(rt->pivot() == centre)) rt->SetPivot(centre);
    Vector2 size{px.width / s, px.height / s};
    if (!(rt->sizeDelta() == size)) rt->SetSizeDelta(size);

    Vector3 position;
    float scale;
    if (cam) {
        // A zero or negative orthographic size would make the division below meaningless. With a
        // viewport 1280 high and size 5 there are 128 pixels per world unit; at s = 2 a canvas
        // unit is 2 / 128 = 0.015625 world units, so the 640 units of height span 10, exactly the
        // camera's view.
        float ortho = cam->orthographicSize > 1e-6f ? cam->orthographicSize : 1e-6f;
        float pixelsPerWorldUnit = px.height / (2.f * ortho);
        Vector3 eye = cam->transform()->position();
        position = {eye.x, eye.y, eye.z + planeDistance_};
        scale = s / pixelsPerWorldUnit;
    } else {
        // Overlay world space is screen pixels, so the root sits at the pixel centre and one
        // canvas unit spans s of them.
        Vector2 c = px.center();
        position = {c.x, c.y, 0.f};
        scale = s;
    }
    // The wanted scale is a world scale, so the parent's is divided out: 1.5 under a parent scaled
    // by 2 needs a local 0.75. A parent scale near zero is left out of the division.
    Vector3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vector3::one();
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    rt->SetLocalRotation(0.f);
    rt->SetLocalScale({div(scale, parentScale.x), div(scale, parentScale.y), 1.f});
    rt->SetPosition(position);
}

// Covers the canvases the UI system holds, which OnEnable adds and OnDisable removes. Without a UI
// system there is nothing to refit.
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

// Drops the depth; RaycastGraphics takes z for its results from each rect that was hit.
bool Canvas::ScreenToWorldPoint(Vector2 screen, Vector2& world) const {
    if (Camera* cam = drawingCamera()) {
        Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0.f});
        world = {w.x, w.y};
    } else {
        world = screen;  // an overlay's world space is the screen's pixels
    }
    return true;
}

// The inverse mapping; for an overlay the x and y already are screen pixels and z is ignored.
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

// Taken from the root, so overriding canvases of one tree tie on depth and are told apart by layer
// and order.
float Canvas::sortDepth() const {
    return rootCanvas()->transform()->position().z;
}

bool Canvas::isOverlay() const {
    return !cameraMode();
}

// An overlay has no drawing camera, so this is false for any camera. The layer tested is this
// canvas's own, not the root's: layer 5 needs bit 32 in the culling mask.
bool Canvas::IsVisibleTo(const Camera& camera) const {
    if (&camera != drawingCamera()) return false;
    int layer = gameObject() ? gameObject()->layer() : 0;
    return (camera.cullingMask & (1u << layer)) != 0;
}

// ---- drawing -----------------------------------------------------------------------------

void Canvas::Draw(RenderContext& context, const Camera* camera) {
    Canvas* root = rootCanvas();
    // A canvas that does not sort for itself is painted during its parent's walk; drawing it here
    // too would paint it twice.
    if (!isActiveAndEnabled() || !root->isActiveAndEnabled() || sortingCanvas() != this) return;
    if (root->cameraMode() && camera != root->worldCamera()) return;
    // Must come before the matrix and the scale are read, as it may move and rescale the root.
    root->Refresh();

    Vector2Int target = context.size();
    Vector2Int screen = uibridge::ScreenSize();
    // The target may differ in size from the screen: 540 pixels wide for a 1080 screen gives kx =
    // 0.5. The lower bound of 1 avoids dividing by zero.
    float kx = static_cast<float>(target.x) / static_cast<float>(std::max(1, screen.x));
    float ky = static_cast<float>(target.y) / static_cast<float>(std::max(1, screen.y));
    Camera* cam = drawingCamera();
    // World y runs up and target y runs down, hence the negative scale and the shift: on a 1280
    // high target of screen size, y = 0 lands at 1280 and y = 1280 at 0.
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
        // Its own alpha is already multiplied in: a group of 0.5 that ignores its parents, under
        // one of 0.2, gives 0.5 rather than 0.1.
        if (g->ignoreParentGroups) break;
    }
    // Passing true keeps startsSeparateTree from rejecting an overriding canvas as the start of
    // its own walk.
    paintNode(transform(), paint, worldToTarget, true);
}

// Paints an object's graphics, then its children, so descendants and later siblings land on top.
// Each way out leaves the alpha, clip and context of `paint` as they were found, because siblings
// share it.
void Canvas::paintNode(Transform* t, GraphicPaint& paint, const Transform::Affine& worldToTarget,
                       bool isRoot) const {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (!isRoot && startsSeparateTree(go)) return;
    // Inside a layer a further CachedLayer is painted as ordinary content, so layers do not nest.
    if (!paint.inLayer) {
        auto* layer = go->GetComponent<CachedLayer>();
        auto* rt = layer && layer->enabled() ? ComponentCast<RectTransform>(t) : nullptr;
        if (rt) {
            // The object and everything below it go to the layer's recorder, then out as one layer.
            FrameRecorder& calls = layer->recorder();
            RenderContext* outer = paint.context;
            calls.Begin(outer->size());
            // The call below visits this same node again; the inLayer flag sends it past this
            // branch, without which it would recurse forever.
            paint.context = &calls;
            paint.inLayer = true;
            paintNode(t, paint, worldToTarget, isRoot);
            paint.inLayer = false;
            paint.context = outer;
            calls.Commit();
            // Cut to the clip in force here, so a layer partly outside a mask covers only the part
            // within it.
            RectInt bounds =
                intersect(targetBounds(*rt, detail::Compose(worldToTarget, t->worldMatrix())), paint.clip);
            outer->DrawLayer(static_cast<uint64_t>(layer->GetInstanceID()), calls, bounds);
            return;
        }
    }

    const float savedAlpha = paint.groupAlpha;
    const RectInt savedClip = paint.clip;
    if (CanvasGroup* g = activeGroup(go))
        paint.groupAlpha = g->ignoreParentGroups ? g->alpha : paint.groupAlpha * g->alpha;
    // Nothing below a fully faded group is visited. The alpha is put back first, as the caller
    // goes on to the next sibling with the same `paint`.
    if (paint.groupAlpha <= 0.f) {
        paint.groupAlpha = savedAlpha;
        return;
    }

    auto* rt = ComponentCast<RectTransform>(t);
    RectMask2D* mask = rt ? activeMask(go) : nullptr;
    // A Mask is a RectMask2D whose own graphics can be hidden; its children are clipped either
    // way.
    auto* visibleMask = dynamic_cast<Mask*>(mask);
    bool hideOwn = visibleMask && !visibleMask->showMaskGraphic;
    Transform::Affine localToTarget = detail::Compose(worldToTarget, t->worldMatrix());
    // Runs before the mask is pushed, so an object's own graphics are not cut by its own mask. A
    // plain Transform paints nothing and only passes the walk on.
    if (rt && !hideOwn) {
        paint.localToTarget = localToTarget;
        for (const auto& comp : go->components())
            if (auto* g = ComponentCast<Graphic>(comp.get()); g && g->enabled()) g->Paint(paint);
    }

    bool pushed = false;
    if (mask) {
        RectInt r = targetBounds(*rt, localToTarget);
        paint.context->PushClip(r);
        // Keeps the combined clip at hand, so the test below can skip a subtree that is masked out
        // entirely.
        paint.clip = intersect(paint.clip, r);
        pushed = true;
    }
    if (paint.clip.width > 0 && paint.clip.height > 0)
        for (Transform* child : t->children()) paintNode(child, paint, worldToTarget, false);
    // Tied to `pushed` rather than to the children being visited, so the push is matched even when
    // the clip came out empty.
    if (pushed) paint.context->PopClip();
    paint.groupAlpha = savedAlpha;
    paint.clip = savedClip;
}

// ---- hit tests ---------------------------------------------------------------------------
//
// A raycast walks the list of candidates, not the tree: every enabled graphic on an active
// RectTransform of this sorting canvas's tree, in draw order, with the chain of enabled canvas
// groups and masks above it (those above the canvas included). The list is rebuilt when the
// structure stamp moves, when the canvas's ancestors change, or when a plain Transform in the
// tree (which tells nobody) has other children than it had.

namespace {
// Depends on order: the same values mixed in another sequence generally give another result, which
// is what makes the ancestor chain and the flag lists comparable.
uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}
// Compares floats by representation, so 0 and -0 differ; that costs at most a needless change of
// signature.
uint64_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Folds the hit-test flags of a canvas (plain fields nobody reports a change of), 64 a word.
struct FlagFold {
    uint64_t h = 0, bits = 0;
    int n = 0;
    void put(bool b) {
        bits = bits << 1 | (b ? 1u : 0u);
        if (++n == 64) {
            h = mix(h, bits);
            bits = 0;
            n = 0;
        }
    }
    // Adds the unfinished word and its length. Without the length, one false flag and two false
    // flags would both leave bits = 0 and look alike.
    uint64_t value() const { return mix(mix(h, bits), static_cast<uint64_t>(n)); }
};
}  // namespace

// Groups and masks are stored as chains of indices: groupAbove[i] and maskAbove[i] name the next
// one up, -1 at the top. Pointers are raw, so the list may be followed only after current() has
// accepted it.
struct Canvas::RaycastList {
    struct Entry {
        Graphic* graphic;
        RectTransform* rect;
        GameObject* go;
        int depth;  // draw order among the canvas's graphics
        int group;  // nearest enabled canvas group at or above the graphic (-1: none)
        int mask;   // nearest enabled mask at or above the graphic (-1: none)
    };
    struct Plain {
        Transform* node;
        std::vector<Transform*> children;
    };
    uint64_t structure = 0;  // the stamp it was built at (0: never built)
    // Goes into RaycastSignature, so a rebuilt list changes the signature even when its flags fold
    // to the same value.
    uint64_t builds = 0;
    std::vector<Transform*> ancestors;  // nearest first
    std::vector<CanvasGroup*> groups;
    std::vector<int> groupAbove;
    std::vector<RectTransform*> masks;
    std::vector<int> maskAbove;
    std::vector<Entry> entries;
    std::vector<Plain> plain;  // parents first, so a node is looked at only after its parent
    // Per raycast: -1 not asked yet, 0 no, 1 yes.
    mutable std::vector<int8_t> blockedState, insideState;
    // The flags as the last raycast read them (valid: that raycast walked this list).
    mutable uint64_t flagsAtRaycast = 0;
    mutable bool flagsValid = false;

    // Takes the fold by value and continues it. Graphics have to be folded before groups in both
    // callers, or equal flags would yield different signatures.
    uint64_t groupFlags(FlagFold fold) const {
        for (const CanvasGroup* g : groups) {
            fold.put(g->blocksRaycasts);
            fold.put(g->ignoreParentGroups);
        }
        return fold.value();
    }
    uint64_t flagsNow() const {
        FlagFold fold;
        for (const Entry& e : entries) fold.put(e.graphic->raycastTarget);
        return groupFlags(fold);
    }

    bool current(const Transform* canvas) const {
        // Comes first because it is cheapest and because the pointers stored below are not to be
        // followed once the structure has moved.
        if (structure != uistamps::structure()) return false;
        size_t i = 0;
        for (const Transform* t = canvas->parent(); t; t = t->parent(), ++i)
            if (i >= ancestors.size() || ancestors[i] != t) return false;
        // Catches a chain that is now shorter than the stored one but matched as far as it went.
        if (i != ancestors.size()) return false;
        for (const Plain& p : plain)
            if (p.node->children() != p.children) return false;
        return true;
    }
    // Leaves `builds` alone, since it has to keep counting across rebuilds.
    void clear() {
        ancestors.clear();
        groups.clear();
        groupAbove.clear();
        masks.clear();
        maskAbove.clear();
        entries.clear();
        plain.clear();
    }
    int addGroup(CanvasGroup* g, int above) {
        groups.push_back(g);
        groupAbove.push_back(above);
        return static_cast<int>(groups.size()) - 1;
    }
    int addMask(RectTransform* rt, int above) {
        masks.push_back(rt);
        maskAbove.push_back(above);
        return static_cast<int>(masks.size()) - 1;
    }
    // A group blocks when it or one above it (up to the first that ignores its parents) does
    // not let raycasts through.
    bool blocked(int i) const {
        // Each answer is kept for the rest of the raycast, so graphics sharing a group cost one
        // climb. If group 0 blocks, group 1 below it is blocked too, unless group 1 ignores its
        // parents and lets raycasts through itself.
        if (i < 0) return false;
        int8_t& state = blockedState[static_cast<size_t>(i)];
        if (state < 0) {
            const CanvasGroup* g = groups[static_cast<size_t>(i)];
            state =
                !g->blocksRaycasts || (!g->ignoreParentGroups && blocked(groupAbove[static_cast<size_t>(i)]));
        }
        return state != 0;
    }
    bool inside(int i, Vector2 world) const {
        // All masks up the chain must contain the point; there is no counterpart to
        // ignoreParentGroups. The stored answer holds for one point only, so RaycastGraphics
        // resets it on every call.
        if (i < 0) return true;
        int8_t& state = insideState[static_cast<size_t>(i)];
        if (state < 0)
            state = insideRect(*masks[static_cast<size_t>(i)], world) &&
                    inside(maskAbove[static_cast<size_t>(i)], world);
        return state != 0;
    }
};

// Constructor and destructor are defined here because the unique_ptr member needs RaycastList to
// be a complete type.
Canvas::Canvas() = default;
// Lists of other canvases may have been built with this one in their tree; the stamp makes them
// rebuild before their next use.
Canvas::~Canvas() {
    uistamps::StructureChanged();
}

const Canvas::RaycastList& Canvas::raycastList() const {
    if (!raycastList_) raycastList_ = std::make_unique<RaycastList>();
    RaycastList& list = *raycastList_;
    if (list.current(transform())) return list;
    list.clear();
    for (Transform* t = transform()->parent(); t; t = t->parent()) list.ancestors.push_back(t);
    // Groups and masks above a nested canvas still apply to it.
    int group = -1, mask = -1;
    // Goes from the topmost ancestor down, so each group or mask can be linked to the index of the
    // one above it.
    for (auto it = list.ancestors.rbegin(); it != list.ancestors.rend(); ++it) {
        GameObject* go = (*it)->gameObject();
        if (CanvasGroup* g = activeGroup(go)) group = list.addGroup(g, group);
        if (auto* rt = ComponentCast<RectTransform>(*it); rt && activeMask(go)) mask = list.addMask(rt, mask);
    }
    int depth = 0;
    collectCandidates(transform(), group, mask, true, depth);
    list.structure = uistamps::structure();
    // The stored flags were folded over the old entries and say nothing about the new ones.
    list.flagsValid = false;
    ++list.builds;
    return list;
}

// Follows the same skipping rules and order as paintNode, so `depth` matches the draw order.
// `group` and `mask` are passed by value, so they reach descendants but not siblings; `depth` is
// shared and counts through the whole tree. Alpha is not considered.
void Canvas::collectCandidates(Transform* t, int group, int mask, bool isRoot, int& depth) const {
    GameObject* go = t->gameObject();
    if (!go->activeSelf()) return;
    if (!isRoot && startsSeparateTree(go)) return;
    RaycastList& list = *raycastList_;
    if (CanvasGroup* g = activeGroup(go)) group = list.addGroup(g, group);
    auto* rt = ComponentCast<RectTransform>(t);
    if (rt) {
        if (activeMask(go)) mask = list.addMask(rt, mask);
        for (const auto& comp : go->components())
            if (auto* g = ComponentCast<Graphic>(comp.get()); g && g->enabled())
                list.entries.push_back({g, rt, go, depth++, group, mask});
    } else {
        list.plain.push_back({t, t->children()});
    }
    for (Transform* child : t->children()) collectCandidates(child, group, mask, false, depth);
}

void Canvas::RaycastGraphics(Vector2 screen, std::vector<RaycastResult>& out) const {
    // Cleared before the early returns, so a raycast that stops there cannot leave older flags
    // marked as fresh.
    if (raycastList_) raycastList_->flagsValid = false;
    Canvas* root = rootCanvas();
    if (!isActiveAndEnabled() || !root->isActiveAndEnabled()) return;
    Vector2 world;
    if (!ScreenToWorldPoint(screen, world)) return;
    const RaycastList& list = raycastList();
    list.blockedState.assign(list.groups.size(), -1);
    list.insideState.assign(list.masks.size(), -1);
    // Read once outside the loop, since each of them climbs the hierarchy.
    const int layer = sortingLayerValue(), order = sortingOrder();
    FlagFold fold;  // the flags as this raycast reads them, for RaycastSignature
    for (const RaycastList::Entry& e : list.entries) {
        // Comes before the `continue` so that all entries are folded, as flagsNow() does; skipped
        // ones would make the two values differ.
        fold.put(e.graphic->raycastTarget);
        if (!e.graphic->raycastTarget || list.blocked(e.group) || !list.inside(e.mask, world)) continue;
        Vector3 l = e.rect->InverseTransformPoint({world.x, world.y, 0.f});
        Rect r = e.rect->rect();
        if (l.x < r.xMin() || l.x > r.xMax() || l.y < r.yMin() || l.y > r.yMax()) continue;
        // Asked last, once the point is known to lie in the rect, and given in the graphic's local
        // space.
        if (!e.graphic->IsRaycastLocationValid({l.x, l.y})) continue;
        RaycastResult hit;
        hit.gameObject = e.go;
        hit.graphic = e.graphic;
        hit.canvas = const_cast<Canvas*>(this);
        hit.depth = e.depth;
        hit.sortingLayer = layer;
        hit.sortingOrder = order;
        hit.screenPosition = screen;
        hit.worldPosition = {world.x, world.y, e.rect->position().z};
        // Appends without clearing `out`, so hits from several canvases can be gathered; within
        // this canvas later hits are drawn on top.
        out.push_back(hit);
    }
    list.flagsAtRaycast = list.groupFlags(fold);
    list.flagsValid = true;
}

uint64_t Canvas::RaycastSignature(bool afterRaycast) const {
    uint64_t h = 0;
    // Hashes the chain from this canvas upwards, so moving it under another parent changes the
    // value.
    for (const Transform* t = transform(); t; t = t->parent()) h = mix(h, reinterpret_cast<uintptr_t>(t));
    // Such a canvas contributes only its place in the tree, and no candidate list is built for it.
    if (!isActiveAndEnabled() || sortingCanvas() != this) return h;
    const RaycastList& list = raycastList();
    h = mix(h, list.builds);
    if (const Camera* cam = drawingCamera()) {
        Rect px = cam->pixelRect();
        h = mix(h, reinterpret_cast<uintptr_t>(cam));
        h = mix(h, cam->transform()->version());
        // The lens size and viewport are mixed in by value, next to the transform's version,
        // because they too change which world point lies under a screen point.
        for (float f : {cam->orthographicSize, px.x, px.y, px.width, px.height}) h = mix(h, bitsOf(f));
    }
    // Right after a raycast the flags it read are reused, saving a second pass over the entries;
    // if it returned early they are read now.
    return mix(h, afterRaycast && list.flagsValid ? list.flagsAtRaycast : list.flagsNow());
}

// ---- lifecycle ---------------------------------------------------------------------------

void Canvas::Awake() {
    if (!rectTransform())
        Log::Error("Canvas - '{0}' has no RectTransform: create it with RectTransform::Create", name());
}

void Canvas::OnEnable() {
    uistamps::StructureChanged();
    UISystem::Get().AddCanvas(this);
    // Keeps registering and unregistering paired, even if one of the hooks runs twice in a row.
    if (!registered_) {
        uibridge::RegisterDrawable(this);
        registered_ = true;
    }
    Refresh();
}

void Canvas::OnDisable() {
    uistamps::StructureChanged();
    // Looks the system up with Find because it may already be gone, in which case there is no list
    // to leave.
    if (UISystem* ui = UISystem::Find()) ui->RemoveCanvas(this);
    if (registered_) {
        uibridge::UnregisterDrawable(this);
        registered_ = false;
    }
}

}  // namespace engine
