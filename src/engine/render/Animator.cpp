/*
 * Runs a state machine whose current state is an index into the state list plus a time in seconds.
 * Each update advances that time, then either takes one transition or samples the current clip.
 * Every state change goes through `enter`, which resets the time and writes the new pose at once.
 * States are never removed, so stored indices and the names held by transitions stay valid; states
 * must therefore be added before the transitions that name them.
 */
#include "engine/render/Animator.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Gives currentState() something to return by reference when no state is entered.
const std::string kNoState;
}

int Animator::indexOf(const std::string& name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::HasState(const std::string& name) const {
    return indexOf(name) >= 0;
}

void Animator::AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip,
                        float stateSpeed) {
    State s{name, std::move(clip), stateSpeed};
    // Replacing in place keeps the index, so the default, the current state and transitions still
    // refer to it. If it is playing, its time carries on into the new clip.
    if (int i = indexOf(name); i >= 0) {
        states_[static_cast<size_t>(i)] = std::move(s);
        return;
    }
    states_.push_back(std::move(s));
    if (default_ < 0) default_ = 0;
    // Added to an already running animator: start it now rather than waiting for a re-enable.
    if (current_ < 0 && isActiveAndEnabled()) enter(default_, 0.f);
}

void Animator::SetDefaultState(const std::string& name) {
    int i = indexOf(name);
    if (i < 0) {
        Log::Warning("Animator - {0} has no state {1} to make the default", this->name(), name);
        return;
    }
    // Only later entries into the default use this; a running state is not interrupted.
    default_ = i;
}

void Animator::AddTransition(Transition t) {
    if (t.trigger.empty() && t.exitTime < 0.f) {
        Log::Warning("Animator - transition {0} -> {1} needs a trigger or an exit time; refused", t.from,
                     t.to);
        return;
    }
    // tryTransition uses the target's index unchecked, so an unknown name must be stopped here.
    if (indexOf(t.to) < 0 || (!t.from.empty() && indexOf(t.from) < 0)) {
        Log::Warning("Animator - transition {0} -> {1} names an unknown state; refused", t.from, t.to);
        return;
    }
    transitions_.push_back(std::move(t));
}

void Animator::Play(const std::string& state, float normalizedTime) {
    int i = indexOf(state);
    if (i < 0) {
        Log::Warning("Animator - {0} has no state {1}", name(), state);
        return;
    }
    enter(i, normalizedTime);
}

void Animator::SetTrigger(const std::string& name) {
    triggers_.insert(name);
}
void Animator::ResetTrigger(const std::string& name) {
    triggers_.erase(name);
}

const std::string& Animator::currentState() const {
    return current_ >= 0 ? states_[static_cast<size_t>(current_)].name : kNoState;
}

float Animator::normalizedTime() const {
    if (current_ < 0) return 0.f;
    const State& s = states_[static_cast<size_t>(current_)];
    float len = s.clip ? s.clip->length() : 0.f;
    // 5 seconds into a 2 second clip gives 2.5. A missing or zero-length clip counts as finished,
    // so exit times up to 1 pass at once.
    return len > 0.f ? time_ / len : 1.f;
}

void Animator::enter(int state, float normalizedTime) {
    current_ = state;
    const State& s = states_[static_cast<size_t>(state)];
    float len = s.clip ? s.clip->length() : 0.f;
    // Entering a 4 second clip at 0.25 starts at 1 second.
    time_ = normalizedTime * len;
    sample();
}

bool Animator::tryTransition() {
    const std::string& from = currentState();
    float nt = normalizedTime();
    // Transitions from the current state are checked before those from any state.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Transition& t : transitions_) {
            // Within a pass the transition added first wins.
            if (pass == 0 ? t.from != from : !t.from.empty()) continue;
            if (!t.trigger.empty() && !triggers_.count(t.trigger)) continue;
            // Tested before the trigger is erased, so a trigger set too early stays pending until
            // the exit time is reached.
            if (t.exitTime >= 0.f && nt < t.exitTime) continue;
            if (!t.trigger.empty()) triggers_.erase(t.trigger);
            enter(indexOf(t.to), 0.f);
            return true;
        }
    }
    return false;
}

void Animator::sample() {
    if (current_ < 0) return;
    const State& s = states_[static_cast<size_t>(current_)];
    if (s.clip) s.clip->Sample(*transform(), time_);
}

void Animator::OnEnable() {
    // A kept state resumes at its old time and is next written by Update.
    if (current_ < 0 || !keepStateOnDisable) {
        if (default_ >= 0) enter(default_, 0.f);
    }
}

void Animator::OnDisable() {
    // Otherwise a pending trigger could fire right after the default state restarts.
    if (!keepStateOnDisable) triggers_.clear();
}

void Animator::Update() {
    if (current_ < 0) return;
    float dt = useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    // Time advances first, so exit times are compared with this frame's time, still at the old
    // state's speed.
    time_ += dt * speed * states_[static_cast<size_t>(current_)].speed;
    // A taken transition has already sampled the new state in `enter`.
    if (!tryTransition()) sample();
}

}  // namespace engine
