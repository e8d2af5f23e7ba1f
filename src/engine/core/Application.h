#pragma once
// The frame loop and the owner of every object, routine and subsystem of a run.
// One Tick:
//   1. physics steps draining the scaled-time accumulator (FixedUpdate, step, contacts,
//      routines waiting for the step); time scale 0 runs none
//   2. input events (touches, mouse, keys, focus and pause notifications)
//   3. Update, routines waiting on frames/seconds/conditions, LateUpdate
//   4. render
//   5. deferred destruction and scene loads
// Exactly one Application exists at a time; Application::Current() finds it.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Backend.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/input/Input.h"

namespace engine {

class GameObject;
class Behaviour;
class Object;
class AssetStore;

struct ApplicationConfig {
    uint32_t randomSeed = 12345;
};

class Application {
  public:
    explicit Application(std::unique_ptr<Backend> backend, ApplicationConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The running application; asserts when there is none.
    static Application& Get();
    static Application* Current();

    void Tick();
    /// Fast-forward: each Tick runs `frames` whole frames of the same length (the same real and
    /// scaled time each, with physics, updates and routines) and shows only the last. Play at N
    /// is therefore play at 1 seen every N-th frame: outcomes do not depend on it. Clamped to
    /// 1..8; 1 (the default) is ordinary play.
    void SetFramesPerTick(int frames);
    int framesPerTick() const { return framesPerTick_; }
    void RunFrames(int frames);
    /// Ticks until `predicate` holds (checked after each frame) or `maxSimulatedSeconds` of
    /// real (unscaled) frame time passed. Returns whether the predicate held.
    bool RunUntil(const std::function<bool()>& predicate, float maxSimulatedSeconds);
    /// Ticks until Quit. Returns the exit code.
    int Run();
    void Quit(int exitCode = 0);
    bool isQuitting() const { return quitting_; }
    bool isHeadless() const { return backend_->isHeadless(); }
    Backend& backend() { return *backend_; }

    /// Frames per second the window backend aims for (default 60).
    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps > 0 ? fps : 60; }
    bool hasFocus() const { return hasFocus_; }
    bool isPaused() const { return paused_; }

    // Input injection through the same queue the window fills.
    void InjectEvent(InputEvent e) { inputQueue_.push_back(std::move(e)); }
    void InjectTouch(int finger, TouchPhase phase, Vector2 pixels) {
        InjectEvent(InputEvent::TouchAt(finger, phase, pixels));
    }
    void InjectMouseButton(int button, bool down, Vector2 pixels) {
        InjectEvent(InputEvent::Mouse(button, down, pixels));
    }
    void InjectKey(KeyCode key, bool down) { InjectEvent(InputEvent::Key(key, down)); }
    /// Presses and releases a key over the next two frames.
    void InjectKeyPress(KeyCode key) {
        InjectKey(key, true);
        InjectKey(key, false);
    }
    void RaiseFocus(bool hasFocus) { InjectEvent(InputEvent::Focus(hasFocus)); }
    void RaisePause(bool paused) { InjectEvent(InputEvent::Pause(paused)); }

    RoutineScheduler& routines() { return routines_; }
    AssetStore& assets();

    template <class T>
    T& GetSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto owned = std::make_unique<T>(*this);
        T& ref = *owned;
        systemOrder_.push_back(owned.get());
        systems_.emplace(std::type_index(typeid(T)), std::move(owned));
        return ref;
    }
    template <class T>
    T* FindSystem() {
        auto it = systems_.find(std::type_index(typeid(T)));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    /// Raised after every Update of the frame (before routines); used by tools and tests.
    Event<>& onFrameUpdated() { return onFrameUpdated_; }

    // ---- object registry (engine side) ----------------------------------------------------
    const std::vector<GameObject*>& gameObjects() const { return objectView_; }
    void RegisterGameObject(std::unique_ptr<GameObject> go);
    void RegisterBehaviour(Behaviour* b);
    void UnregisterBehaviour(Behaviour* b);
    void QueueStart(Behaviour* b);
    void RequestDestroy(Object* o, float delaySeconds);
    void UnregisterGameObject(GameObject* go);
    /// Frees a game object (and its children) now, with OnDisable/OnDestroy. Engine use only.
    void DestroyNow(GameObject* go);
    bool insideFrame() const { return insideFrame_; }

    // Scene bookkeeping used by SceneManager.
    struct SceneState {
        std::unordered_map<std::string, std::function<void()>> builders;
        std::string active;
        std::string pending;
        Event<const std::string&> loaded;
    };
    SceneState& sceneState() { return scenes_; }
    void PerformSceneLoad(const std::string& name);

  private:
    void runPendingStarts();
    void fixedPhase(double scaledDelta);
    void dispatchSystemEvent(const InputEvent& e);
    void processDestroyQueue();
    void destroyComponentNow(class Component* c);
    void compactRegistry();
    template <class F>
    void forEachBehaviour(F&& f);

    std::unique_ptr<Backend> backend_;
    std::deque<InputEvent> inputQueue_;
    RoutineScheduler routines_;
    std::unordered_map<std::type_index, std::unique_ptr<EngineSystem>> systems_;
    std::vector<EngineSystem*> systemOrder_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> objectView_;
    bool registryDirty_ = false;
    std::vector<Behaviour*> behaviours_;
    bool behavioursDirty_ = false;
    std::vector<Behaviour*> pendingStarts_;
    struct DelayedDestroy {
        std::shared_ptr<detail::ObjectLife> life;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<std::shared_ptr<detail::ObjectLife>> destroyQueue_;

    SceneState scenes_;
    Event<> onFrameUpdated_;
    int targetFrameRate_ = 60;
    bool quitting_ = false;
    int exitCode_ = 0;
    bool hasFocus_ = true;
    bool paused_ = false;
    bool insideFrame_ = false;
    int framesPerTick_ = 1;
    double lastRealDt_ = 0.0;
    /// One frame of lastRealDt_.
    void tickFrame(bool readInput, bool render);
    bool tearingDown_ = false;
};

}  // namespace engine
