#pragma once
// Finding and calling event handlers on game objects. Only components that are active and
// enabled (behaviours) receive events. The handler list is taken before calling, so a handler
// may add or remove components, deactivate objects or destroy them.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {

class ExecuteEvents {
  public:
    /// Calls `fn(handler)` on every live handler of type H on `go`. True when any was called.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& fn) {
        if (!go) return false;
        std::vector<H*> handlers;
        collect(go, handlers);
        for (H* h : handlers) fn(*h);
        return !handlers.empty();
    }

    /// The first object, from `go` up its parents, with a live handler of type H; null if none.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
            if (CanHandle<H>(t->gameObject())) return t->gameObject();
        }
        return nullptr;
    }

    /// Executes on the first object up the hierarchy that handles H; returns it (or null).
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
        GameObject* target = GetEventHandler<H>(go);
        if (target) Execute<H>(target, fn);
        return target;
    }

    template <class H>
    static bool CanHandle(GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (const auto& c : go->components())
            if (ComponentCast<H>(c.get()) && live(c.get())) return true;
        return false;
    }

  private:
    static bool live(Component* c) {
        auto* b = ComponentCast<Behaviour>(c);
        return b ? b->isActiveAndEnabled() : c->gameObject()->activeInHierarchy();
    }
    template <class H>
    static void collect(GameObject* go, std::vector<H*>& out) {
        if (!go->activeInHierarchy()) return;
        for (const auto& c : go->components())
            if (auto* h = ComponentCast<H>(c.get()); h && live(c.get())) out.push_back(h);
    }
};

}  // namespace engine
