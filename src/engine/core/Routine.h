#pragma once
// Timed routines on C++20 coroutines. A function returning engine::Routine may co_await:
//   WaitForSeconds(s)          scaled time; stands still at time scale 0
//   WaitForSecondsRealtime(s)  real time
//   NextFrame{}                one frame
//   WaitForFixedUpdate{}       the next physics step
//   WaitUntil(pred), WaitWhile(pred)   checked once a frame, first in the next frame (a
//                              condition written inside the co_await owns nothing: see below)
//   otherRoutine()             a nested routine, run at once and to its end
// Every wait but a nested routine suspends for at least one frame (or one physics step).
// Frame waits are checked after Update; physics-step waits after the step's contact callbacks.
// A routine is started with Behaviour::StartCoroutine and belongs to that behaviour.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>

namespace engine {

namespace detail {
struct RoutineTask;
}

/// Handle of a started routine. Default-constructed or finished handles are harmless to stop.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Coroutine&) const = default;
};

class Routine {
  public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        detail::RoutineTask* task = nullptr;
        Handle continuation;  // the routine that awaits this one, if nested

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return !h_ || h_.done(); }

    /// Awaiting a routine runs it now, inside the caller's routine, and resumes the caller
    /// when it ends.
    struct NestedAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };
    NestedAwaiter operator co_await() && noexcept { return NestedAwaiter{h_}; }

    Handle handle() const { return h_; }

  private:
    explicit Routine(Handle h) : h_(h) {}
    void destroy() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

namespace detail {
/// What WaitUntil and WaitWhile accept as their condition: anything callable, but a temporary
/// only when it owns nothing. g++ 12 destroys a temporary made inside a co_await expression twice,
/// so a lambda written there that captures a string, a shared pointer or an engine::Weak by value
/// would free it twice. Capture `this`, references or plain values; or build the condition before
/// the co_await and pass it by name.
template <class F, class Awaiter>
concept ConditionArgument =
    !std::is_same_v<std::remove_cvref_t<F>, Awaiter> &&
    (std::is_lvalue_reference_v<F> || std::is_trivially_destructible_v<std::remove_cvref_t<F>>);
}  // namespace detail

struct WaitUntil {
    std::function<bool()> predicate;
    template <class F>
    requires detail::ConditionArgument<F, WaitUntil>
    explicit WaitUntil(F&& p) : predicate(std::forward<F>(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct WaitWhile {
    std::function<bool()> predicate;
    template <class F>
    requires detail::ConditionArgument<F, WaitWhile>
    explicit WaitWhile(F&& p) : predicate(std::forward<F>(p)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace engine
