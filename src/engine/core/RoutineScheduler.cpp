/*
 * Runs coroutines as tasks that are polled once per frame or physics step. An awaiter writes what
 * it waits for into the RoutineTask reached through the promise, and ResumeFrame or ResumeFixed
 * later compares that with the clock and resumes the task's current, innermost routine. Stopping
 * or ending a task frees its coroutine frames in finish, but the task entry stays in tasks_ until
 * sweep, so that passes over the list can go on by index.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/internal/TimeState.h"

namespace engine {

using detail::RoutineTask;
using detail::WaitKind;

namespace {
// Float seconds against a double clock: 1/60 in float is a hair above 1/60, so a wait of one
// frame's length would otherwise take two frames.
constexpr double kTimeTolerance = 1e-5;

void setWait(Routine::Handle h, WaitKind kind) {
    RoutineTask* t = h.promise().task;
    if (!t) return;
    auto& ts = detail::timeState();
    t->kind = kind;
    // Remembers the count at which the wait began. The passes resume only on a later count, so
    // even WaitForSeconds(0) lasts until the next frame.
    t->mark = kind == WaitKind::Fixed ? ts.fixedSteps : ts.frameCount;
    t->predicate = nullptr;
}
}  // namespace

// ---- awaiters ----------------------------------------------------------------------------

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    setWait(h, WaitKind::Seconds);
    if (RoutineTask* t = h.promise().task) t->until = Time::timeAsDouble() + seconds;
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    setWait(h, WaitKind::Realtime);
    if (RoutineTask* t = h.promise().task) t->until = Time::realtimeAsDouble() + seconds;
}
void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    setWait(h, WaitKind::Frame);
}
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const noexcept {
    setWait(h, WaitKind::Fixed);
}
void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    setWait(h, WaitKind::Until);
    // The condition moves into the task because the scheduler, not the awaiter, polls it each
    // frame.
    if (RoutineTask* t = h.promise().task) t->predicate = std::move(predicate);
}
void WaitWhile::await_suspend(Routine::Handle h) noexcept {
    setWait(h, WaitKind::While);
    if (RoutineTask* t = h.promise().task) t->predicate = std::move(predicate);
}

std::coroutine_handle<> Routine::NestedAwaiter::await_suspend(Handle parent) noexcept {
    RoutineTask* t = parent.promise().task;
    // The child shares its parent's task, so waits inside it are recorded where the scheduler
    // looks, and `current` makes the next resume enter the child directly.
    child.promise().task = t;
    child.promise().continuation = parent;
    if (t) t->current = child;
    return child;  // run the nested routine now
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    auto& p = h.promise();
    RoutineTask* t = p.task;
    if (p.continuation) {
        if (t) {
            // The caller becomes current again before it continues, since its next wait must
            // resume it and not the ended child.
            t->current = p.continuation;
            // A stop requested while the child ran must not let the caller go on; control returns
            // to resume(), which finishes the task.
            if (t->stopRequested) return std::noop_coroutine();
        }
        return p.continuation;
    }
    // The outermost routine has ended. Its frame stays suspended here until finish() destroys it.
    if (t) t->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() noexcept {
    Log::Error("Routine - an exception left a routine; the routine is stopped");
    // Marks the whole task, so routines awaiting the one that threw do not continue either.
    if (task) task->stopRequested = true;
}

// ---- scheduler ---------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    Clear();
}

Coroutine RoutineScheduler::Start(const Behaviour* owner, Routine routine) {
    if (!routine.valid() || routine.done()) return {};
    auto task = std::make_unique<RoutineTask>();
    task->id = ++lastId_;
    task->owner = owner;
    task->root = std::move(routine);
    task->current = task->root.handle();
    // Must be set before the first resume, because awaiters find their task through the promise.
    task->current.promise().task = task.get();
    // The task lives on the heap, so this reference survives tasks_ growing when the routine
    // starts others.
    RoutineTask& ref = *task;
    tasks_.push_back(std::move(task));
    ++perOwner_[owner];
    // Runs the routine up to its first wait before Start returns. It may already have ended by
    // then, and the handle then names a task that is no longer running.
    resume(ref);
    return Coroutine{ref.id};
}

void RoutineScheduler::resume(RoutineTask& t) {
    if (t.finished || t.stopRequested) return;
    // While this is set, Stop, StopAll and Clear only flag the task. Destroying a frame whose code
    // is executing would pull its locals from under it; the check after resume() does the freeing
    // instead.
    t.running = true;
    t.kind = WaitKind::None;
    t.current.resume();
    t.running = false;
    if (t.finished || t.stopRequested) finish(t);
}

void RoutineScheduler::finish(RoutineTask& t) {
    // An empty root means the task was already finished, so a second call does not lower the
    // owner's count again.
    if (t.root.valid()) {
        // Destroying the outermost frame frees the nested ones it holds.
        Routine dead = std::move(t.root);
        // Set before `dead` goes out of scope, so a destructor in the frame that calls back into
        // the scheduler already finds the task finished.
        t.finished = true;
        t.predicate = nullptr;
        auto it = perOwner_.find(t.owner);
        if (it != perOwner_.end() && --it->second <= 0) perOwner_.erase(it);
    }
    t.finished = true;
    needsSweep_ = true;
}

void RoutineScheduler::Stop(Coroutine handle) {
    if (!handle) return;
    for (auto& t : tasks_) {
        if (t->id != handle.id) continue;
        t->stopRequested = true;
        if (!t->running) finish(*t);
        return;
    }
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    // perOwner_ counts unfinished tasks per owner, so an owner without any skips the scan.
    if (perOwner_.find(owner) == perOwner_.end()) return;
    // Goes by index because destructors run by finish() may start routines and reallocate tasks_.
    for (size_t i = 0; i < tasks_.size(); ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.owner != owner || t.finished) continue;
        t.stopRequested = true;
        if (!t.running) finish(t);
    }
}

bool RoutineScheduler::IsRunning(Coroutine handle) const {
    if (!handle) return false;
    for (const auto& t : tasks_)
        if (t->id == handle.id) return !t->finished && !t->stopRequested;
    return false;
}

void RoutineScheduler::ResumeFixed(int64_t step) {
    size_t n = tasks_.size();  // routines started during this pass wait for the next step
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.stopRequested || t.running) continue;
        if (t.kind == WaitKind::Fixed && step > t.mark) resume(t);
    }
    sweep();
}

void RoutineScheduler::ResumeFrame(int64_t frame, double scaledTime, double realTime) {
    // Fixed before the loop, so routines started during this pass are not visited in it.
    size_t n = tasks_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask& t = *tasks_[i];
        if (t.finished || t.stopRequested || t.running || frame <= t.mark) continue;
        bool ready = false;
        switch (t.kind) {
            case WaitKind::Frame:
                ready = true;
                break;
            case WaitKind::Seconds:
                ready = scaledTime + kTimeTolerance >= t.until;
                break;
            case WaitKind::Realtime:
                ready = realTime + kTimeTolerance >= t.until;
                break;
            case WaitKind::Until:
            case WaitKind::While: {
                // Held here while it runs: a predicate that stops its own routine makes finish()
                // drop the task's copy, which must not free the callable in the middle of its call.
                std::function<bool()> predicate = std::move(t.predicate);
                // Until waits for true and While for false, and one comparison serves both. An
                // empty condition counts as met.
                ready = !predicate || predicate() == (t.kind == WaitKind::Until);
                // Put back so that it can be polled again next frame.
                if (!t.finished) t.predicate = std::move(predicate);
                break;
            }
            default:
                break;
        }
        // The predicate may have stopped this very routine.
        if (ready && !t.finished && !t.stopRequested) resume(t);
    }
    sweep();
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(std::count_if(
        tasks_.begin(), tasks_.end(), [](const auto& t) { return !t->finished && !t->stopRequested; }));
}

void RoutineScheduler::sweep() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    std::vector<std::unique_ptr<RoutineTask>> dead;
    // The stable order keeps the remaining routines resuming in the order they were started.
    auto keep = std::stable_partition(tasks_.begin(), tasks_.end(),
                                      [](const std::unique_ptr<RoutineTask>& t) { return !t->finished; });
    for (auto it = keep; it != tasks_.end(); ++it) dead.push_back(std::move(*it));
    tasks_.erase(keep, tasks_.end());
}

void RoutineScheduler::Clear() {
    for (auto& t : tasks_) {
        // A routine that calls Clear from inside itself is only flagged here and survives the
        // sweep; resume() finishes it once it suspends.
        t->stopRequested = true;
        if (!t->running) finish(*t);
    }
    sweep();
    perOwner_.clear();
}

}  // namespace engine
