#pragma once
// Access point of the game's long-lived scene services (UIManager, DataManager, ...): one
// object for the whole run, found in the loaded scenes or created on first access as a scene
// object with the service attached, kept across scene loads. From application exit on, and while
// the service is being destroyed, Instance() yields null and callers skip their request.
//
//   class DataManager : public SceneService<DataManager> {
//   public: static constexpr const char* kObjectName = "DataManager"; ...
//   };
// With Create = false the service is never created: it must be placed in the first scene.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"

template <class T, bool Create = true>
class SceneService : public engine::Behaviour {
  public:
    static T* Instance() {
        engine::Application* app = engine::Application::Current();
        if (!app || app->isQuitting()) return nullptr;
        if (T* t = s_instance.get()) return t->m_isDestroying ? nullptr : t;
        T* found = engine::FindObjectOfType<T>(true);
        if (!found && Create) {
            engine::GameObject* go = engine::GameObject::Create(T::kObjectName);
            found = go->AddComponent<T>();
        }
        if (found) {
            engine::Object::DontDestroyOnLoad(found);
            s_instance = found;
        }
        return found;
    }
    /// The instance if one exists, without creating it.
    static T* Existing() {
        T* t = s_instance.get();
        return t && !t->m_isDestroying ? t : nullptr;
    }
    bool IsDestroying() const { return m_isDestroying; }

  protected:
    void OnDestroy() override {
        m_isDestroying = true;
        if (s_instance.get() == static_cast<T*>(this)) s_instance.reset();
    }
    void OnApplicationQuit() override { m_isDestroying = true; }

    bool m_isDestroying = false;

  private:
    static inline engine::Weak<T> s_instance;
};
