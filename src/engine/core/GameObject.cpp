/*
 * Builds game objects, attaches their components and keeps each object's cached activity in step
 * with its own flag and its parent's. The application owns the objects, while each object owns its
 * components, the Transform first among them. Activity changes go through
 * refreshActiveInHierarchy, which updates the flags of a subtree and then calls syncBehaviour for
 * its behaviours. Hooks can re-enter this code, so state is written before a hook runs and checked
 * again after it.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Weak.h"

namespace engine {

const std::vector<GameObject*>& AllGameObjects() {
    // Lets callers loop without a check when there is no application.
    static const std::vector<GameObject*> none;
    Application* app = Application::Current();
    return app ? app->gameObjects() : none;
}

GameObject::GameObject(std::string name, bool active) : Object(std::move(name)), activeSelf_(active) {}

GameObject::~GameObject() {
    // Components go in reverse order of adding; the Transform (first) goes last.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(std::string name, Transform* parent, bool active) {
    return createInternal(std::move(name), parent, active, std::make_unique<Transform>());
}

GameObject* GameObject::createInternal(std::string name, Transform* parent, bool active,
                                       std::unique_ptr<Transform> transform) {
    Application* app = Application::Current();
    assert(app && "create an engine::Application before creating game objects");
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name), active));
    GameObject* go = owned.get();
    go->transform_ = transform.get();
    transform->gameObject_ = go;
    go->components_.push_back(std::move(transform));
    // Ownership passes to the application here; go stays usable as a plain pointer.
    app->RegisterGameObject(std::move(owned));
    if (parent) {
        go->transform_->setParentInternal(parent);
        // The layer is copied once at creation; later changes to the parent's layer reach children
        // only through SetLayerRecursively.
        go->layer_ = parent->gameObject()->layer_;
    }
    // Needs the parent's cached flag only, since that already covers all ancestors.
    go->activeInHierarchy_ = go->activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    return go;
}

void GameObject::addComponentInternal(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    raw->gameObject_ = this;
    // Owner and list entry are set before any hook runs, so Awake can already find its own object
    // and this component.
    components_.push_back(std::move(c));
    Application& app = Application::Get();
    if (auto* b = dynamic_cast<Behaviour*>(raw)) {
        // The constructor has finished by now, so a MarkDeafToContacts call made there is counted
        // correctly.
        contactListeners_ += b->hearsContacts_ ? 1 : 0;
        app.RegisterBehaviour(b);
        if (activeInHierarchy_) syncBehaviour(b, true, app);
    } else if (activeInHierarchy_) {
        raw->OnHierarchyActiveChanged(true);
    }
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("GameObject - layer {0} is outside 0..31 on '{1}'", layer, name());
        return;
    }
    // OnLayerChanged is sent only for a real change.
    if (layer == layer_) return;
    layer_ = layer;
    for (auto& c : components_) c->OnLayerChanged();
}

void GameObject::SetLayerRecursively(int layer) {
    SetLayer(layer);
    for (Transform* child : transform_->children()) child->gameObject()->SetLayerRecursively(layer);
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
    out.push_back(this);
    for (Transform* child : transform_->children()) child->gameObject()->collectSubtree(out);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    // Under an inactive parent only this flag changes; it takes effect once the parent becomes
    // active.
    activeSelf_ = value;
    refreshActiveInHierarchy();
}

void GameObject::refreshActiveInHierarchy() {
    Transform* parent = transform_->parent();
    bool now = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy_);
    if (now == activeInHierarchy_) return;

    // Flip the cached flag on the whole affected subtree first, so every hook sees a
    // consistent hierarchy, then run the hooks parent-first.
    std::vector<GameObject*> affected;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        Transform* p = g->transform_->parent();
        bool active = g->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
        // An unchanged object ends the walk on its branch, because its descendants depend on its
        // flag. If A is switched off with children B (active) and C (already off itself), A and B
        // flip while C and everything below it are skipped.
        if (active == g->activeInHierarchy_) continue;
        g->activeInHierarchy_ = active;
        affected.push_back(g);
        auto& kids = g->transform_->children();
        // Pushed in reverse so that the first child is popped first, after its parent's flag has
        // been updated.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }

    Application& app = Application::Get();
    // Hooks run arbitrary code, so an object may be gone before its turn; its handle then gives
    // null.
    std::vector<Weak<GameObject>> weak(affected.begin(), affected.end());
    for (auto& w : weak) {
        GameObject* g = w.get();
        if (!g) continue;
        if (!now) {
            // All routines of the object stop before its first OnDisable runs, those of disabled
            // behaviours included.
            for (auto& c : g->components_)
                if (auto* b = ComponentCast<Behaviour>(c.get())) app.routines().StopAll(b);
        }
        // Components may be added by hooks; index instead of iterating.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            Component* c = g->components_[i].get();
            if (auto* b = ComponentCast<Behaviour>(c)) {
                syncBehaviour(b, g->activeInHierarchy_, app);
            } else {
                c->OnHierarchyActiveChanged(g->activeInHierarchy_);
            }
            // The nested call that flipped it has already brought these components to the newer
            // state.
            if (g->activeInHierarchy_ != now) break;  // a hook flipped it back
        }
    }
}

GameObject* GameObject::Find(const std::string& name) {
    // Linear scan of all objects; with duplicate names the first in the list wins.
    for (GameObject* go : AllGameObjects())
        if (go && go->activeInHierarchy_ && !go->IsDestroyRequested() && go->name() == name) return go;
    return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    // Objects whose tag was never set match "Untagged".
    for (GameObject* go : AllGameObjects())
        if (go && go->activeInHierarchy_ && !go->IsDestroyRequested() && go->tag_ == tag) return go;
    return nullptr;
}

// Runs the hooks that bring a behaviour in line with its enabled flag and its object's
// activity. Idempotent, so a hook that changes activity again cannot double a call.
void GameObject::syncBehaviour(Behaviour* b, bool objectActive, Application& app) {
    GameObject* go = b->gameObject();
    if (objectActive && !b->awoken_) {
        // Set before the call, so a nested sync from inside Awake cannot run it twice.
        b->awoken_ = true;
        b->Awake();
        // Awake may have deactivated the object; OnEnable then waits for the next activation.
        if (!go->activeInHierarchy()) return;
    }
    // Read after Awake, so a behaviour that disables itself there gets no OnEnable.
    bool want = objectActive && b->enabled_;
    if (want && !b->enabledState_) {
        b->enabledState_ = true;
        b->OnEnable();
        // OnEnable may have disabled the behaviour again, hence the second look at enabledState_;
        // startQueued_ prevents a double entry when it is toggled before Start has run.
        if (!b->started_ && !b->startQueued_ && b->enabledState_) app.QueueStart(b);
    } else if (!want && b->enabledState_) {
        // Cleared first, so a nested sync from OnDisable does not call it again.
        b->enabledState_ = false;
        b->OnDisable();
    }
}

}  // namespace engine
