#pragma once
// Component: a piece of a game object. Behaviour: a component with an enabled flag, the
// lifecycle hooks and coroutines.
//
// Hook order: Awake when the object is (or first becomes) active in the hierarchy; OnEnable
// right after it and on every change of activeInHierarchy or `enabled` to true; Start once,
// before the first FixedUpdate or Update after enabling; OnDisable on every change back;
// OnDestroy when a destroyed object that had awoken is freed.

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider2D;
class Collision2D;

class Component : public Object {
  public:
    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const override;
    void SetName(std::string name) override;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    /// Small id of this object's class, given on first ask (see ComponentCast.h).
    int typeId() const {
        if (typeId_ < 0) typeId_ = typeIdOf(*this);
        return typeId_;
    }

  protected:
    Component();

    // Engine-internal notifications for components that mirror state elsewhere (physics,
    // rendering). Game code uses the Behaviour hooks instead.
    virtual void OnHierarchyActiveChanged(bool /*activeInHierarchy*/) {}
    virtual void OnLayerChanged() {}

  private:
    friend class GameObject;
    friend class Application;
    friend class Behaviour;
    static int typeIdOf(const Component& c);
    GameObject* gameObject_ = nullptr;
    mutable int typeId_ = -1;
};

class Behaviour : public Component {
  public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    /// Runs `routine` at once up to its first wait, then resumes it from the frame loop. Refused
    /// (with a log line) while the object is inactive. The routine stops when this object is
    /// deactivated or destroyed; disabling only this behaviour does not stop it.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine handle);
    void StopAllCoroutines();

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter2D(Collision2D& /*collision*/) {}
    virtual void OnCollisionExit2D(Collision2D& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  protected:
    Behaviour() = default;
    ~Behaviour() override;
    /// For engine behaviours whose contact and trigger callbacks are never overridden (the
    /// colliders): called from their constructor, so the physics can pass over an object that
    /// has no other behaviour.
    void MarkDeafToContacts() { hearsContacts_ = false; }

  private:
    friend class GameObject;
    friend class Application;
    bool enabled_ = true;
    bool hearsContacts_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // OnEnable called and not yet matched by OnDisable
    bool startQueued_ = false;
    int registryIndex_ = -1;
};

}  // namespace engine
