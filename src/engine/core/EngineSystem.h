#pragma once
// A per-application subsystem (physics world, renderer, mixer) that the frame loop drives.
// Created on first use through Application::GetSystem<T>() and freed after every object.

namespace engine {

class Application;

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    /// Inside each physics step, after FixedUpdate (the physics world steps and dispatches here).
    virtual void FixedStep(float /*dt*/) {}
    /// After input, before Update.
    virtual void PreUpdate() {}
    /// After LateUpdate, before rendering.
    virtual void PostLateUpdate() {}
    /// After deferred destruction at the end of the frame.
    virtual void EndOfFrame() {}
};

}  // namespace engine
