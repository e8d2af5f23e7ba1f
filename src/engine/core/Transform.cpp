/*
 * Keeps a tree of local poses and derives world poses from it on demand. Setters store a local
 * value and call markDirty, which flags the subtree; worldMatrix later rebuilds the cached matrix,
 * parents first. Position goes through that matrix, whereas rotation and lossyScale walk the
 * parent chain. World setters convert to local values and end in the local setters. A node's
 * parent_ and its parent's children_ list mirror each other, so both must change together.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
float normaliseDegrees(float d) {
    float r = std::fmod(d, 360.f);
    // fmod keeps the sign of its input: -450 gives -90, which becomes 270 here.
    if (r < 0.f) r += 360.f;
    // A tiny negative remainder can round up to exactly 360 in the addition above; this brings it
    // to 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}
}  // namespace

Transform::~Transform() {
    // Children are not owned: they stay alive as roots, and must not keep a pointer to this node.
    for (Transform* c : children_) c->parent_ = nullptr;
    children_.clear();
    if (parent_) {
        auto& s = parent_->children_;
        s.erase(std::remove(s.begin(), s.end(), this), s.end());
        parent_ = nullptr;
    }
}

void Transform::markDirty() {
    // Versions move on every change, even of a pose nobody has read since, so that whoever
    // synced to the last version (the physics world) sees the move.
    dirty_ = true;
    ++version_;
    // Children derive their world pose from this one, so their caches go stale and their versions
    // move with it.
    for (Transform* c : children_) c->markDirty();
}

const Transform::Affine& Transform::worldMatrix() const {
    if (!dirty_) return world_;
    float rad = localRotationRaw_ * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine local;
    // Scale applies before rotation, so each column is a rotated axis times its scale: 90 degrees
    // with scale (2, 3) gives about a=0, b=2, c=-3, d=0.
    local.a = cs * localScale_.x;
    local.b = sn * localScale_.x;
    local.c = -sn * localScale_.y;
    local.d = cs * localScale_.y;
    local.tx = localPosition_.x;
    local.ty = localPosition_.y;
    local.z = localPosition_.z;
    if (parent_) {
        // The recursion refreshes stale ancestors first. z is only added, so parent rotation and
        // scale leave it alone.
        const Affine& p = parent_->worldMatrix();
        world_.a = p.a * local.a + p.c * local.b;
        world_.b = p.b * local.a + p.d * local.b;
        world_.c = p.a * local.c + p.c * local.d;
        world_.d = p.b * local.c + p.d * local.d;
        world_.tx = p.a * local.tx + p.c * local.ty + p.tx;
        world_.ty = p.b * local.tx + p.d * local.ty + p.ty;
        world_.z = p.z + local.z;
    } else {
        world_ = local;
    }
    dirty_ = false;
    return world_;
}

void Transform::SetLocalPosition(Vector3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    markDirty();
}

float Transform::localRotation() const {
    return normaliseDegrees(localRotationRaw_);
}

void Transform::SetLocalRotation(float degrees) {
    if (degrees == localRotationRaw_) return;
    localRotationRaw_ = degrees;
    markDirty();
}

void Transform::SetLocalScale(Vector3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    markDirty();
}

Vector3 Transform::position() const {
    const Affine& m = worldMatrix();
    return {m.tx, m.ty, m.z};
}

void Transform::SetPosition(Vector3 p) {
    if (!parent_) {
        SetLocalPosition(p);
        return;
    }
    Vector3 local = parent_->InverseTransformPoint(p);
    local.z = p.z - parent_->position().z;
    SetLocalPosition(local);
}

float Transform::rotation() const {
    float r = localRotationRaw_;
    for (Transform* p = parent_; p; p = p->parent_) r += p->localRotationRaw_;
    return normaliseDegrees(r);
}

void Transform::SetRotation(float degrees) {
    float parentRot = 0.f;
    for (Transform* p = parent_; p; p = p->parent_) parentRot += p->localRotationRaw_;
    // The difference is stored raw and may be negative: world 10 under a parent at 30 stores -20,
    // which localRotation reports as 340.
    SetLocalRotation(degrees - parentRot);
}

Vector3 Transform::lossyScale() const {
    Vector3 s = localScale_;
    for (Transform* p = parent_; p; p = p->parent_) {
        s.x *= p->localScale_.x;
        s.y *= p->localScale_.y;
        s.z *= p->localScale_.z;
    }
    return s;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    const Affine& m = worldMatrix();
    Vector2 w = m.Apply({local.x, local.y});
    return {w.x, w.y, m.z + local.z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    const Affine& m = worldMatrix();
    float det = m.a * m.d - m.b * m.c;
    // A zero scale on x or y flattens the matrix and leaves no inverse, so x and y fall back to 0
    // instead of being divided by almost nothing.
    if (std::fabs(det) < 1e-12f) return {0.f, 0.f, world.z - m.z};
    float x = world.x - m.tx, y = world.y - m.ty;
    return {(m.d * x - m.c * y) / det, (-m.b * x + m.a * y) / det, world.z - m.z};
}

Vector2 Transform::TransformDirection(Vector2 local) const {
    float rad = rotation() * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    return {cs * local.x - sn * local.y, sn * local.x + cs * local.y};
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject()->name() != head) continue;
        if (slash == std::string_view::npos) return c;
        // A failed branch does not end the search, as a later sibling may share the name and hold
        // the rest of the path.
        if (Transform* t = c->Find(path.substr(slash + 1))) return t;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::find(s.begin(), s.end(), this));
    // Clamped after the removal, so the index refers to the list without this node: among three
    // children, 3 becomes 2, the last place.
    index = std::clamp(index, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + index, this);
    parent_->OnChildrenChanged();
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

void Transform::detachFromParent() {
    if (!parent_) return;
    auto& s = parent_->children_;
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    Transform* old = parent_;
    parent_ = nullptr;
    old->OnChildrenChanged();
}

void Transform::setParentInternal(Transform* p) {
    detachFromParent();
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        p->OnChildrenChanged();
    }
    markDirty();
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // IsChildOf counts the node itself, so this refuses self-parenting too; a cycle would make the
    // parent walks endless.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Transform - cannot parent '{0}' under its own descendant '{1}'", name(),
                   newParent->name());
        return;
    }
    // Read before the link changes, since all three depend on the old parent chain.
    Vector3 worldPos = position();
    float worldRot = rotation();
    Vector3 worldScale = lossyScale();
    setParentInternal(newParent);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3::one();
        // World scale 3 under a parent scale of 2 needs local 1.5; with a parent scale near zero
        // the world value is used as it is.
        auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
        SetLocalScale({div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)});
    }
    if (GameObject* go = gameObject()) go->refreshActiveInHierarchy();
}

}  // namespace engine
