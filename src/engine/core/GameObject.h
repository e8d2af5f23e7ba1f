#pragma once
// A named object in the scene with a Transform, children and components. Created with
// GameObject::Create; freed by Object::Destroy at the end of the frame (or at a scene load).

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentCast.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Application;

class GameObject final : public Object {
  public:
    /// Creates an object under `parent` (null: a root of the active scene). An inactive object
    /// defers the Awake of its components until it is first activated.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr,
                              bool active = true);
    /// Same, with a Transform subclass (for example a UI RectTransform) as its transform.
    template <class TTransform>
    static GameObject* CreateWith(std::string name, Transform* parent = nullptr, bool active = true) {
        static_assert(std::is_base_of_v<Transform, TTransform>);
        return createInternal(std::move(name), parent, active, std::make_unique<TTransform>());
    }

    ~GameObject() override;

    Transform* transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Runs Awake/OnEnable or OnDisable on the affected subtree; deactivation stops routines.
    void SetActive(bool value);

    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    /// 0..31; out-of-range values are refused with a log line.
    void SetLayer(int layer);
    /// Sets the layer of this object and every descendant.
    void SetLayerRecursively(int layer);

    /// Constructs T with `args`, attaches it, and runs Awake/OnEnable when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent takes component types");
        static_assert(!std::is_same_v<T, Transform>, "every GameObject already has a Transform");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        addComponentInternal(std::move(owned));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// This object first, then its descendants depth-first; inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// How many of its behaviours may take contact and trigger callbacks (all but the colliders,
    /// disabled ones included). With none, a contact of this object calls nothing.
    int contactListenerCount() const { return contactListeners_; }

    /// The first active object with this name, or null.
    static GameObject* Find(const std::string& name);
    /// The first active object with this tag, or null.
    static GameObject* FindWithTag(const std::string& tag);

    bool dontDestroyOnLoad() const { return dontDestroyOnLoad_; }

  private:
    friend class Application;
    friend class Object;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    GameObject(std::string name, bool active);
    static GameObject* createInternal(std::string name, Transform* parent, bool active,
                                      std::unique_ptr<Transform> transform);
    void addComponentInternal(std::unique_ptr<Component> c);
    void refreshActiveInHierarchy();
    static void syncBehaviour(Behaviour* b, bool objectActive, Application& app);
    void collectSubtree(std::vector<GameObject*>& out);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& c : components_)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        for (Transform* child : transform_->children())
            child->gameObject()->collectInChildren(out, includeInactive);
    }

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    int contactListeners_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool dontDestroyOnLoad_ = false;
    bool beingDestroyed_ = false;
    int registryIndex_ = -1;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_ ? gameObject_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_ ? gameObject_->GetComponentInParent<T>() : nullptr;
}

/// All live objects in creation order (for FindObjectOfType and the scene loader).
const std::vector<GameObject*>& AllGameObjects();

/// The first component of type T on an object active in the hierarchy (or any, when asked).
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (GameObject* go : AllGameObjects()) {
        if (!go || go->IsDestroyRequested()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    for (GameObject* go : AllGameObjects()) {
        if (!go || go->IsDestroyRequested()) continue;
        if (!includeInactive && !go->activeInHierarchy()) continue;
        for (T* t : go->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

}  // namespace engine
