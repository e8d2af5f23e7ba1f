/*
 * Components take their name, tag and transform from the object that owns them, and behaviours tie
 * their enabled flag and coroutines to that object's activity. gameObject_ stays null until the
 * component is attached, so the forwarding calls check it first. Enable hooks run through
 * GameObject::syncBehaviour, coroutines through the application's routines().
 */
#include "engine/core/Component.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <typeindex>
#include <unordered_map>

namespace engine {

namespace {
// Handed out by reference when there is no owner, so it must outlive the call.
const std::string kEmpty;
}

Component::Component() : Object("") {}

int Component::typeIdOf(const Component& c) {
    static std::unordered_map<std::type_index, int> ids;
    // The size is read before the insert, so classes get 0, 1, 2 in order of first ask.
    auto [it, added] = ids.try_emplace(std::type_index(typeid(c)), static_cast<int>(ids.size()));
    return it->second;
}

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}
const std::string& Component::name() const {
    return gameObject_ ? gameObject_->name() : kEmpty;
}
void Component::SetName(std::string name) {
    if (gameObject_) gameObject_->SetName(std::move(name));
}
const std::string& Component::tag() const {
    return gameObject_ ? gameObject_->tag() : kEmpty;
}
bool Component::CompareTag(const std::string& tag) const {
    return gameObject_ && gameObject_->CompareTag(tag);
}

Behaviour::~Behaviour() {
    // Current() may be null here, when no application is left to unregister from.
    if (Application* app = Application::Current()) {
        app->routines().StopAll(this);
        app->UnregisterBehaviour(this);
    }
}

bool Behaviour::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    // Stored before the sync, which reads it; on an inactive object the flag waits for the next
    // activation.
    enabled_ = value;
    if (gameObject_ && gameObject_->activeInHierarchy())
        GameObject::syncBehaviour(this, true, Application::Get());
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!gameObject_ || !gameObject_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '{0}' is inactive", name());
        return {};
    }
    return Application::Get().routines().Start(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine handle) {
    if (Application* app = Application::Current()) app->routines().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    if (Application* app = Application::Current()) app->routines().StopAll(this);
}

}  // namespace engine
