/*
 * Keeps a UI rectangle's local position equal to a reference point in the parent's rect
 * (appliedRef_) plus the anchored position. Setters absorb any pending parent change, store their
 * values and call relayout, which derives the rect again and passes a changed one down to the
 * children through applyRect. Reading the rect or the anchored position also syncs with the parent
 * first. Moves and rect changes are stamped as layout, changes of the tree as structure.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/internal/UIStamps.h"

namespace engine {

namespace {
Vector2 mul(Vector2 a, Vector2 b) {
    return {a.x * b.x, a.y * b.y};
}
}  // namespace

RectTransform* RectTransform::Create(std::string name, Transform* parent, bool active) {
    return static_cast<RectTransform*>(
        GameObject::CreateWith<RectTransform>(std::move(name), parent, active)->transform());
}

Rect RectTransform::parentRect() const {
    if (const auto* p = ComponentCast<RectTransform>(parent())) return p->rect();
    return {};
}

// With a parent 200 wide, anchors 0.25 to 0.75 and a sizeDelta of 20, the width is 200 * 0.5 + 20
// = 120; a pivot of 0.5 then puts x at -60.
Rect RectTransform::computeRect(const Rect& pr) const {
    Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                 pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

// The point lies at the pivot's fraction of the anchor box, in the parent's local space: for a
// parent from -100 to 100 with anchors 0.25 to 0.75, pivot 0 gives -50 and pivot 0.5 gives 0.
Vector2 RectTransform::anchorReference(const Rect& pr) const {
    return {pr.x + pr.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
            pr.y + pr.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
}

void RectTransform::relayout() {
    Vector3 local = localPosition();
    // appliedRef_ still holds the old reference here, which recovers the anchored position: local
    // 30 with reference 20 is 10, so a new reference of 50 moves local to 60.
    Vector2 anchored{local.x - appliedRef_.x, local.y - appliedRef_.y};
    layoutParent_ = parent();
    Rect pr = parentRect();
    Vector2 ref = anchorReference(pr);
    if (!(ref == appliedRef_)) {
        appliedRef_ = ref;
        SetLocalPosition({ref.x + anchored.x, ref.y + anchored.y, local.z});
    }
    applyRect(computeRect(pr));
}

void RectTransform::applyRect(const Rect& r) {
    // An unchanged rect stops the recursion. rect_ must be stored before the loop, because each
    // child's relayout reads it back through parentRect.
    if (r == rect_) return;
    rect_ = r;
    ++rectVersion_;
    uistamps::LayoutChanged();
    for (Transform* c : children())
        if (auto* rt = ComponentCast<RectTransform>(c)) rt->relayout();
}

void RectTransform::syncParent() const {
    if (layoutParent_ == parent()) return;
    // The parent changed without telling us (a plain Transform parent, or none): the local
    // position as it stands is the truth, so the anchored position is re-derived from it.
    auto* self = const_cast<RectTransform*>(this);
    Rect pr = parentRect();
    // Set before applyRect: the children's relayout calls rect() on this object, which would
    // otherwise enter syncParent again.
    self->layoutParent_ = parent();
    self->appliedRef_ = anchorReference(pr);
    self->applyRect(computeRect(pr));
}

// What the canvases' raycasts see: a move is layout; a new parent, a change of the children,
// activity or a destroyed node is structure.
RectTransform::~RectTransform() {
    uistamps::StructureChanged();
}

void RectTransform::markDirty() {
    Transform::markDirty();
    uistamps::LayoutChanged();
    // Tells a mere move from a new parent. layoutParent_ cannot serve for this, as relayout and
    // syncParent update it without stamping structure.
    if (raycastParent_ != parent()) {
        raycastParent_ = parent();
        uistamps::StructureChanged();
    }
}

void RectTransform::OnHierarchyActiveChanged(bool) {
    uistamps::StructureChanged();
}

void RectTransform::OnChildrenChanged() {
    uistamps::StructureChanged();
    for (Transform* c : children()) {
        auto* rt = ComponentCast<RectTransform>(c);
        // Only children not yet laid out under this object need work. relayout keeps their
        // anchored position and moves the local one, the reverse of syncParent.
        if (rt && rt->layoutParent_ != this) rt->relayout();
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    // A pending parent change must be absorbed first; otherwise relayout would carry over an
    // anchored position measured from the old parent's reference.
    syncParent();
    anchorMin_ = v;
    relayout();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    syncParent();
    anchorMax_ = v;
    relayout();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    syncParent();
    anchorMin_ = min;
    anchorMax_ = max;
    relayout();
}

void RectTransform::SetPivot(Vector2 v) {
    syncParent();
    pivot_ = v;
    relayout();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    syncParent();
    sizeDelta_ = v;
    relayout();
}

Vector2 RectTransform::anchoredPosition() const {
    syncParent();
    Vector3 p = localPosition();
    return {p.x - appliedRef_.x, p.y - appliedRef_.y};
}

Vector3 RectTransform::anchoredPosition3D() const {
    Vector2 a = anchoredPosition();
    return {a.x, a.y, localPosition().z};
}

void RectTransform::setAnchoredKeepingZ(Vector2 v) {
    syncParent();
    SetLocalPosition({appliedRef_.x + v.x, appliedRef_.y + v.y, localPosition().z});
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    setAnchoredKeepingZ(v);
}

void RectTransform::SetAnchoredPosition3D(Vector3 v) {
    syncParent();
    SetLocalPosition({appliedRef_.x + v.x, appliedRef_.y + v.y, v.z});
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - mul(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + mul(sizeDelta_, Vector2{1.f - pivot_.x, 1.f - pivot_.y});
}

// Moves one corner and leaves offsetMax alone by splitting the change between size and position.
// With anchored 10, sizeDelta 40 and pivot 0.5 the offsets are -10 and 30; setting -20 gives
// sizeDelta 50 and anchored 5, so the other side stays at 30.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 anchored = anchoredPosition();
    Vector2 offset = v - (anchored - mul(sizeDelta_, pivot_));
    sizeDelta_ -= offset;
    relayout();
    setAnchoredKeepingZ(anchored + mul(offset, Vector2{1.f - pivot_.x, 1.f - pivot_.y}));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 anchored = anchoredPosition();
    Vector2 offset = v - (anchored + mul(sizeDelta_, Vector2{1.f - pivot_.x, 1.f - pivot_.y}));
    sizeDelta_ += offset;
    relayout();
    setAnchoredKeepingZ(anchored + mul(offset, pivot_));
}

Rect RectTransform::rect() const {
    syncParent();
    return rect_;
}

// Solves computeRect for sizeDelta: a size of 150 under a parent 200 wide with anchors 0 to 1
// needs -50.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    Rect pr = parentRect();
    Vector2 sd = sizeDelta_;
    if (axis == Axis::Horizontal)
        sd.x = size - pr.width * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - pr.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float a = end ? 1.f : 0.f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, pos = anchoredPosition();
    float piv = vertical ? pivot_.y : pivot_.x;
    // An end edge measures inwards, hence the minus signs: inset 10, size 40 and pivot 0.5 give
    // -30 from the right edge but 30 from the left.
    float p = end ? -inset - size * (1.f - piv) : inset + size * piv;
    if (vertical) {
        amin.y = amax.y = a;
        sd.y = size;
        pos.y = p;
    } else {
        amin.x = amax.x = a;
        sd.x = size;
        pos.x = p;
    }
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
    relayout();
    setAnchoredKeepingZ(pos);
}

void RectTransform::StretchToParent() {
    syncParent();
    anchorMin_ = {0.f, 0.f};
    anchorMax_ = {1.f, 1.f};
    sizeDelta_ = {0.f, 0.f};
    relayout();
    setAnchoredKeepingZ({0.f, 0.f});
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    Rect r = rect();
    out[0] = {r.xMin(), r.yMin(), 0.f};
    out[1] = {r.xMin(), r.yMax(), 0.f};
    out[2] = {r.xMax(), r.yMax(), 0.f};
    out[3] = {r.xMax(), r.yMin(), 0.f};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    for (int i = 0; i < 4; ++i) out[i] = TransformPoint(out[i]);
}

bool RectTransform::ScreenPointToLocalPoint(Vector2 screen, Vector2& local) const {
    const Canvas* canvas = gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
    if (!canvas) return false;
    Vector2 world;
    if (!canvas->rootCanvas()->ScreenToWorldPoint(screen, world)) return false;
    Vector3 l = InverseTransformPoint({world.x, world.y, 0.f});
    local = {l.x, l.y};
    return true;
}

// The test runs in local space, so the element's rotation and scale are accounted for; points on
// the border count as inside.
bool RectTransform::ContainsScreenPoint(Vector2 screen) const {
    Vector2 local;
    if (!ScreenPointToLocalPoint(screen, local)) return false;
    Rect r = rect();
    return local.x >= r.xMin() && local.x <= r.xMax() && local.y >= r.yMin() && local.y <= r.yMax();
}

}  // namespace engine
