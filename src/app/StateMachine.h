#pragma once
// A small registry of states keyed by an enumeration. It records the current state (`main`)
// and, per state, whether it is active, whether its owner's check is still running and whether
// entering it starts the owner's timed routine. It runs nothing itself: the owner registers
// states once, switches with `active`, then reads `main`'s flags to decide what to start.

#include <cassert>
#include <functional>
#include <map>
#include <memory>

template <class T>
class State {
  public:
    using CheckEvent = std::function<void()>;

    State(bool isUsingRoutine, T key) : key_(key), isUsingRoutine_(isUsingRoutine) {}

    T key() const { return key_; }
    bool isUsingRoutine() const { return isUsingRoutine_; }

    bool isActive() const { return isActive_; }
    /// Turning a state off also ends its check.
    void setIsActive(bool value) {
        if (value == isActive_) return;
        isActive_ = value;
        if (!value) isChecking_ = false;
    }
    bool isChecking() const { return isChecking_; }
    void setIsChecking(bool value) {
        if (value != isChecking_) isChecking_ = value;
    }

    /// Invoked by the owner's routine when this state's check ends; may be empty.
    CheckEvent checkEvent;

  private:
    T key_;
    bool isUsingRoutine_;
    bool isChecking_ = false;
    bool isActive_ = false;
};

template <class T>
class StateMachine {
  public:
    StateMachine() = default;

    void Clear() {
        list_.clear();
        main_ = nullptr;
    }

    /// Registers `key`; false (and no change, not even of the routine flag) when it already is.
    bool add(T key, bool useRoutine) {
        if (list_.count(key)) return false;
        list_.emplace(key, std::make_unique<State<T>>(useRoutine, key));
        return true;
    }

    /// Deactivates every state, then makes `key` the current one. False for an unregistered key,
    /// which leaves every state inactive and `main` where it was.
    bool active(T key) {
        for (auto& [k, s] : list_) s->setIsActive(false);
        auto it = list_.find(key);
        if (it == list_.end()) return false;
        main_ = it->second.get();
        main_->setIsActive(true);
        return true;
    }

    /// The state last activated; null before the first successful `active` and after Clear.
    State<T>* main() const { return main_; }

    /// The state of a registered key. Asking for an unregistered key is a programming error.
    State<T>& getPackage(T key) {
        auto it = list_.find(key);
        assert(it != list_.end() && "StateMachine::getPackage: register the key with add() first");
        return *it->second;
    }
    bool contains(T key) const { return list_.count(key) > 0; }
    size_t size() const { return list_.size(); }

  private:
    std::map<T, std::unique_ptr<State<T>>> list_;
    State<T>* main_ = nullptr;
};
