#pragma once
// A small state machine of keyframed clips. Each named state plays one clip at its own speed;
// transitions move from a state (or from any state, with from = "") to another when their
// trigger is set (the trigger is consumed) and/or when the state's normalised time reaches
// `exitTime`. A trigger stays set until a transition uses it or ResetTrigger clears it.
//
// Every Update the current state's time advances by (scaled, or unscaled) delta * speed *
// the state's speed, transitions are checked (one per frame), and the clip is written.
// normalizedTime is time / clip length and keeps growing past 1 (its whole part counts loops);
// a clip of length 0 has normalised time 1. Disabling stops updates; enabling again restarts
// the default state unless keepStateOnDisable.

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/render/AnimationClip.h"

namespace engine {

class Animator : public Behaviour {
  public:
    struct Transition {
        std::string from;  // "" = any state
        std::string to;
        std::string trigger;    // "" = none needed (then exitTime must be set)
        float exitTime = -1.f;  // normalised time at which it may fire; below 0 = any time
    };

    float speed = 1.f;
    bool useUnscaledTime = false;
    bool keepStateOnDisable = false;

    /// Adds or replaces a state. The first state added is the default one.
    void AddState(const std::string& name, std::shared_ptr<const AnimationClip> clip, float stateSpeed = 1.f);
    void SetDefaultState(const std::string& name);
    /// Transitions with neither a trigger nor an exit time, or to an unknown state, are refused
    /// with a log line.
    void AddTransition(Transition transition);
    bool HasState(const std::string& name) const;

    /// Enters `state` at once at `normalizedTime` (unknown states: a log line, no change).
    void Play(const std::string& state, float normalizedTime = 0.f);
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) > 0; }

    /// The current state's name (empty before the first state is entered).
    const std::string& currentState() const;
    bool IsInState(const std::string& name) const { return currentState() == name; }
    float normalizedTime() const;
    /// Seconds since the current state was entered (scaled by the speeds).
    float stateTime() const { return time_; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed = 1.f;
    };
    int indexOf(const std::string& name) const;
    void enter(int state, float normalizedTime);
    bool tryTransition();
    void sample();

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::set<std::string> triggers_;
    int default_ = -1;
    int current_ = -1;
    float time_ = 0.f;
};

}  // namespace engine
