#pragma once
// A reference that reads null once its object has been destroyed. Hold one wherever a reference
// may outlive its target (across scene loads, effects that destroy themselves).

#include <memory>

#include "engine/core/Object.h"

namespace engine {

template <class T>
class Weak {
  public:
    Weak() = default;
    Weak(T* p) { reset(p); }  // NOLINT: converting like a pointer
    Weak& operator=(T* p) {
        reset(p);
        return *this;
    }

    void reset(T* p = nullptr) {
        ptr_ = p;
        life_ = p ? static_cast<const Object*>(p)->life() : nullptr;
    }
    /// The object, or null when it is gone (or was never set).
    T* get() const { return life_ && life_->object ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Weak& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

  private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::ObjectLife> life_;
};

}  // namespace engine
