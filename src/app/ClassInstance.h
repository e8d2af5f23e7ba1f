#pragma once
// Base of the game's self-creating scene services. `Instance()` returns the one object,
// finding it in the loaded scenes or creating (and initialising) a new one named after the
// class; a duplicate that appears later destroys its own object when it wakes. Once the
// application is shutting down, or while the remembered instance is being destroyed,
// `Instance()` yields null and callers skip their request.
//
// Subclasses extend `Initialize()` (calling the base) and use OnInstanceAwake /
// OnInstanceDestroy instead of Awake / OnDestroy. Whether the service outlives scene loads is
// the subclass's choice (call engine::Object::DontDestroyOnLoad in Initialize).

#include <cxxabi.h>

#include <cstdlib>
#include <string>
#include <typeinfo>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Weak.h"

template <class T>
class ClassInstance : public engine::Behaviour {
  public:
    static T* Instance() {
        engine::Application* app = engine::Application::Current();
        if (!app || app->isQuitting()) return nullptr;
        if (T* remembered = m_instance.get()) return remembered->m_isDestroying ? nullptr : remembered;
        T* found = engine::FindObjectOfType<T>();
        if (!found) {
            engine::GameObject* go = engine::GameObject::Create(T::InstanceName());
            found = go->AddComponent<T>();
            m_instance = found;
            found->Initialize();
        }
        m_instance = found;
        return found;
    }
    /// Whether an instance exists (without creating one).
    static bool HasInstance() { return m_instance.get() != nullptr; }

    virtual void Initialize() { m_initialized = true; }
    bool IsInitialized() const { return m_initialized; }
    bool IsDestroying() const { return m_isDestroying; }

    /// The name a created instance's object gets: the class name (subclasses may hide it).
    static std::string InstanceName() {
        int status = 0;
        char* d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
        std::string name = (status == 0 && d) ? d : typeid(T).name();
        std::free(d);
        return name;
    }

  protected:
    virtual void OnInstanceAwake() {}
    virtual void OnInstanceDestroy() {}

    void Awake() final {
        T* self = static_cast<T*>(this);
        T* remembered = m_instance.get();
        if (!remembered || remembered == self) {
            m_instance = self;
            OnInstanceAwake();
            return;
        }
        // Another instance already serves.
        engine::Object::Destroy(gameObject());
    }
    void OnDestroy() final {
        m_isDestroying = true;
        if (m_instance.get() == static_cast<T*>(this)) m_instance.reset();
        OnInstanceDestroy();
    }
    void OnApplicationQuit() override { m_isDestroying = true; }

    bool m_initialized = false;
    bool m_isDestroying = false;

  private:
    static inline engine::Weak<T> m_instance;
};
