#pragma once
// Base of everything that lives in a scene: game objects and their components.
// Instance IDs are unique for the whole run and never reused. Destroy is deferred to the end of
// the frame; until then the object is still valid and still updates.

#include <memory>
#include <string>

namespace engine {

class Object;

namespace detail {
/// Shared between an object and its weak references; `object` goes null when it is freed.
struct ObjectLife {
    Object* object;
};
}  // namespace detail

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    int GetInstanceID() const { return instanceId_; }
    virtual const std::string& name() const { return name_; }
    virtual void SetName(std::string name) { name_ = std::move(name); }

    /// Destroys a game object (with its children) or a component at the end of this frame, or
    /// after `delaySeconds` of scaled time. Null is ignored; a second request is ignored.
    static void Destroy(Object* object, float delaySeconds = 0.f);
    /// Keeps the root of this object's hierarchy alive across scene loads.
    static void DontDestroyOnLoad(Object* object);

    /// True once Destroy has been asked for (the object is still usable until the frame ends).
    bool IsDestroyRequested() const { return destroyRequested_; }

    /// For engine::Weak.
    const std::shared_ptr<detail::ObjectLife>& life() const { return life_; }

  protected:
    explicit Object(std::string name);

  private:
    friend class Application;
    int instanceId_;
    std::string name_;
    bool destroyRequested_ = false;
    std::shared_ptr<detail::ObjectLife> life_;
};

}  // namespace engine
