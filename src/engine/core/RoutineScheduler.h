#pragma once
// Owns every running routine and resumes it when its wait is over. One per Application;
// behaviours reach it through StartCoroutine. Public for the engine and its benchmarks only.

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Behaviour;

namespace detail {
enum class WaitKind : uint8_t { None, Seconds, Realtime, Frame, Fixed, Until, While };

struct RoutineTask {
    uint64_t id = 0;
    const Behaviour* owner = nullptr;
    Routine root;
    Routine::Handle current;  // innermost running routine of the nest
    WaitKind kind = WaitKind::None;
    double until = 0.0;
    int64_t mark = 0;  // frame or physics step at which the wait began
    std::function<bool()> predicate;
    bool running = false;
    bool stopRequested = false;
    bool finished = false;
};
}  // namespace detail

class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine up to its first wait and keeps it if it has not ended.
    Coroutine Start(const Behaviour* owner, Routine routine);
    /// Stops one routine; it never resumes. Safe on finished or unknown handles, and from
    /// inside the routine itself (it then ends at its next wait).
    void Stop(Coroutine handle);
    void StopAll(const Behaviour* owner);
    bool IsRunning(Coroutine handle) const;

    /// Resumes routines waiting for a physics step; `step` counts steps since start.
    void ResumeFixed(int64_t step);
    /// Resumes routines waiting on frames, seconds or conditions; `frame` counts frames.
    void ResumeFrame(int64_t frame, double scaledTime, double realTime);

    /// Routines still running.
    size_t count() const;
    /// Destroys every routine without resuming it.
    void Clear();

  private:
    void resume(detail::RoutineTask& task);
    void sweep();
    void finish(detail::RoutineTask& task);

    std::vector<std::unique_ptr<detail::RoutineTask>> tasks_;
    std::unordered_map<const Behaviour*, int> perOwner_;
    uint64_t lastId_ = 0;
    bool needsSweep_ = false;
};

}  // namespace engine
