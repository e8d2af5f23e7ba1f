#pragma once
// Position, rotation about z (degrees, counter-clockwise) and scale of a game object, relative
// to its parent. World values are derived and cached. z orders sprites of equal sorting order
// (larger z is drawn first).

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Transform : public Component {
  public:
    Transform() = default;
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    /// Local rotation about z in degrees, normalised to [0, 360).
    float localRotation() const;
    void SetLocalRotation(float degrees);
    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);

    Vector3 position() const;
    void SetPosition(Vector3 p);
    /// World rotation about z in degrees, normalised to [0, 360).
    float rotation() const;
    void SetRotation(float degrees);
    /// World scale, ignoring any shear from rotated parents.
    Vector3 lossyScale() const;

    /// Moves by a world-space offset.
    void Translate(Vector3 delta) { SetPosition(position() + delta); }
    void Rotate(float degrees) { SetLocalRotation(localRotationRaw_ + degrees); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    /// Rotates a direction into world space (no scale).
    Vector2 TransformDirection(Vector2 local) const;
    Vector2 up() const { return TransformDirection({0.f, 1.f}); }
    Vector2 right() const { return TransformDirection({1.f, 0.f}); }

    Transform* parent() const { return parent_; }
    /// Reparents; with `worldPositionStays` the world pose is kept. Null makes it a root.
    /// Refused (with a log line) when `newParent` is this transform or one of its descendants.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    bool IsChildOf(const Transform* other) const;
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Child by index, null when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    /// Finds a descendant by name or "a/b/c" path; null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    /// Bumps whenever this transform's world pose may have changed (its own or an ancestor's).
    uint32_t version() const { return version_; }

    /// The 2D world matrix: world = M * local, as [a c tx; b d ty].
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0, z = 0;
        Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    };
    const Affine& worldMatrix() const;

    /// Invoked when a child is added, removed or reordered (UI layout listens).
    virtual void OnChildrenChanged() {}

  protected:
    /// Marks this subtree's world pose stale. Subclasses with derived geometry extend it.
    virtual void markDirty();

  private:
    friend class GameObject;
    friend class Application;
    void detachFromParent();
    void setParentInternal(Transform* p);

    Vector3 localPosition_{};
    float localRotationRaw_ = 0.f;
    Vector3 localScale_{1.f, 1.f, 1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable Affine world_{};
    mutable bool dirty_ = true;
    uint32_t version_ = 1;
};

}  // namespace engine
