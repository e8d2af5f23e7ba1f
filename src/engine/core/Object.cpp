/*
 * Gives each Object its ID and shared life record, and forwards destruction to the current
 * Application. Destroy itself frees nothing.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object(std::string name)
    : instanceId_(g_nextInstanceId.fetch_add(1)),
      name_(std::move(name)),
      life_(std::make_shared<detail::ObjectLife>(detail::ObjectLife{this})) {}

Object::~Object() {
    // Holders of the shared record outlive the object and see null from here on.
    life_->object = nullptr;
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (!object || object->destroyRequested_) return;
    Application* app = Application::Current();
    // With no application running, the request is dropped.
    if (!app) return;
    app->RequestDestroy(object, delaySeconds);
}

void Object::DontDestroyOnLoad(Object* object) {
    if (!object) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go) {
        // A component stands for its game object; the flag then goes on the root of that
        // hierarchy.
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    }
    if (!go) return;
    Transform* root = go->transform()->root();
    root->gameObject()->dontDestroyOnLoad_ = true;
}

}  // namespace engine
