/*
 * Runs the frame loop and owns the objects, routines and subsystems of a run. Tick takes a frame
 * length from the backend and passes through fixed steps, input, updates, routines, rendering and
 * destruction, with time kept in a shared time state. Objects and behaviours sit in
 * index-addressed registries whose slots are emptied when something dies and closed up late in the
 * frame, so a pass that is under way keeps its place. Destruction requests are queued and carried
 * out after rendering, children together with their parent, and scene loads follow the same path.
 * Events come back from the input code through a callback that changes focus, pause and quit
 * state.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/assets/AssetStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Weak.h"
#include "engine/core/internal/TimeState.h"

namespace engine {

namespace {
/// Runs `fn` on every system in order. A system's hook may make another system (GetSystem),
/// which joins the order as it runs: walked by index, so the list may grow underneath (an
/// iterator would be left pointing into its old storage).
template <class Fn>
void eachSystem(const std::vector<EngineSystem*>& order, Fn fn) {
    for (size_t i = 0; i < order.size(); ++i) fn(*order[i]);
}

// Set in the constructor and cleared at the very end of the destructor, so hooks and system
// destructors that run during teardown can still reach the application through Get or Current.
Application* g_current = nullptr;
// Fixed steps run while the physics clock is at least this close behind the frame clock;
// absorbs the rounding of summing 1/60 s frames against 0.02 s steps.
constexpr double kStepTolerance = 1e-9;
}  // namespace

Application::Application(std::unique_ptr<Backend> backend, ApplicationConfig config)
    : backend_(std::move(backend)) {
    assert(!g_current && "only one engine::Application may exist at a time: destroy the previous one first");
    g_current = this;
    Time::Reset();
    Input::Reset();
    Random::InitState(config.randomSeed);
    // Attach comes last, so the backend receives an application whose clock, input and random
    // state are already reset.
    backend_->Attach(*this);
}

Application::~Application() {
    tearingDown_ = true;
    quitting_ = true;
    forEachBehaviour([](Behaviour* b) {
        if (b->isActiveAndEnabled()) b->OnApplicationQuit();
    });
    // Roots last-created first; hooks may create objects, so go until none is left.
    for (int guard = 0; guard < 64; ++guard) {
        std::vector<GameObject*> roots;
        for (GameObject* go : objectView_)
            if (go && !go->transform()->parent()) roots.push_back(go);
        if (roots.empty()) break;
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) DestroyNow(*it);
        compactRegistry();
    }
    routines_.Clear();
    objects_.clear();
    objectView_.clear();
    // Systems are freed newest first, one by one, because the map would destroy them in no defined
    // order. A system made later may depend on one made earlier.
    for (auto it = systemOrder_.rbegin(); it != systemOrder_.rend(); ++it) {
        for (auto s = systems_.begin(); s != systems_.end(); ++s) {
            if (s->second.get() == *it) {
                systems_.erase(s);
                break;
            }
        }
    }
    systemOrder_.clear();
    g_current = nullptr;
}

Application& Application::Get() {
    assert(g_current && "no engine::Application is running: create one first (tests: a headless one)");
    return *g_current;
}

Application* Application::Current() {
    return g_current;
}

AssetStore& Application::assets() {
    return GetSystem<AssetStore>();
}

template <class F>
void Application::forEachBehaviour(F&& f) {
    // The count is taken up front, so behaviours registered by a callback wait for the next pass.
    // Slots emptied by UnregisterBehaviour read as null and are skipped, and the second bound
    // covers a list that shrinks meanwhile.
    size_t n = behaviours_.size();
    for (size_t i = 0; i < n && i < behaviours_.size(); ++i)
        if (Behaviour* b = behaviours_[i]) f(b);
}

// ---- frame --------------------------------------------------------------------------------

void Application::SetFramesPerTick(int frames) {
    // Zero and negative values become 1, and 20 becomes 8.
    framesPerTick_ = std::clamp(frames, 1, 8);
}

void Application::Tick() {
    double realDt = backend_->BeginFrame();
    if (paused_) {
        // Minimised or hidden: nothing simulates and nothing is drawn; only the platform's
        // events are read, so the resume (or a quit) is heard. Time stands still meanwhile.
        backend_->PollEvents(inputQueue_);
        Input::BeginFrame(inputQueue_, [this](const InputEvent& e) { dispatchSystemEvent(e); });
        // Checked again because the events just dispatched may have resumed or quit the
        // application, and waiting then would delay the response.
        if (paused_ && !quitting_) backend_->WaitWhilePaused();
        return;
    }
    // A negative or NaN reading fails the comparison and counts as 0, so the clocks cannot run
    // backwards.
    lastRealDt_ = realDt >= 0.0 ? realDt : 0.0;
    // A fast-forward's frames all take the length of this one; the input is read by the first,
    // the picture drawn by the last.
    const int frames = framesPerTick_;
    // With 4 frames per tick, frame 0 reads the input and frame 3 draws. A quit in between ends
    // the loop early, without a picture, but EndFrame still runs.
    for (int i = 0; i < frames && !quitting_; ++i) tickFrame(i == 0, i == frames - 1);
    backend_->EndFrame();
}

void Application::tickFrame(bool readInput, bool render) {
    insideFrame_ = true;
    auto& ts = detail::timeState();
    double realDt = lastRealDt_;
    ts.frameCount++;
    ts.unscaledDeltaTime = static_cast<float>(realDt);
    ts.unscaledTime += realDt;
    ts.realtime += realDt;
    // The cap applies to scaled time alone, which also bounds how many fixed steps one slow frame
    // can cause. With a 0.5 s frame, time scale 1 and a cap of 0.1, scaled time moves 0.1 s while
    // unscaled time moves 0.5 s.
    double scaled = std::min(realDt * ts.timeScale, static_cast<double>(ts.maximumDeltaTime));
    ts.deltaTime = static_cast<float>(scaled);
    ts.time += scaled;

    // 1. physics steps
    fixedPhase(scaled);

    // 2. input (a fast-forward's frames read it once, in their first frame)
    if (readInput) backend_->PollEvents(inputQueue_);
    // Runs in each frame of a fast-forward, even when the platform was not polled, so that each
    // has its own input frame. Injected events travel through this same queue.
    Input::BeginFrame(inputQueue_, [this](const InputEvent& e) { dispatchSystemEvent(e); });

    // 3. update
    eachSystem(systemOrder_, [](EngineSystem& s) { s.PreUpdate(); });
    // Starts must also run here, since a short frame may have had no fixed step. Behaviours that
    // are not yet started are passed over by the updates below.
    runPendingStarts();
    forEachBehaviour([](Behaviour* b) {
        if (b->started_ && b->isActiveAndEnabled()) b->Update();
    });
    onFrameUpdated_.Invoke();
    routines_.ResumeFrame(ts.frameCount, ts.time, ts.realtime);
    forEachBehaviour([](Behaviour* b) {
        if (b->started_ && b->isActiveAndEnabled()) b->LateUpdate();
    });
    eachSystem(systemOrder_, [](EngineSystem& s) { s.PostLateUpdate(); });

    // 4. render
    if (render) backend_->Render(*this);

    // 5. deferred destruction and scene loads
    if (!delayedDestroys_.empty()) {
        // Entries still in the future stay in front and the due ones move to the back, both in
        // request order. An entry is due once its time equals the scaled clock, so time scale 0
        // holds delayed destruction back.
        auto due = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                         [&](const DelayedDestroy& d) { return d.at > ts.time; });
        std::vector<DelayedDestroy> fire(due, delayedDestroys_.end());
        delayedDestroys_.erase(due, delayedDestroys_.end());
        for (auto& d : fire)
            if (d.life->object) RequestDestroy(d.life->object, 0.f);
    }
    processDestroyQueue();
    if (!scenes_.pending.empty()) {
        // The request is taken out and cleared before loading, so a scene asked for by the builder
        // or a loaded handler is kept for the next frame instead of being wiped.
        std::string name = std::move(scenes_.pending);
        scenes_.pending.clear();
        PerformSceneLoad(name);
    }
    // Catches what the scene builder and its handlers asked to destroy, so those objects do not
    // survive into the next frame.
    processDestroyQueue();
    compactRegistry();
    eachSystem(systemOrder_, [](EngineSystem& s) { s.EndOfFrame(); });
    insideFrame_ = false;
}

void Application::fixedPhase(double) {
    auto& ts = detail::timeState();
    while (ts.fixedTime + ts.fixedDeltaTime <= ts.time + kStepTolerance) {
        // Inside the loop, so a behaviour queued during one step is started before the next step's
        // FixedUpdate.
        runPendingStarts();
        ts.fixedTime += ts.fixedDeltaTime;
        ts.fixedSteps++;
        ts.inFixedStep = true;
        forEachBehaviour([](Behaviour* b) {
            if (b->started_ && b->isActiveAndEnabled()) b->FixedUpdate();
        });
        eachSystem(systemOrder_, [&ts](EngineSystem& s) { s.FixedStep(ts.fixedDeltaTime); });
        routines_.ResumeFixed(ts.fixedSteps);
        ts.inFixedStep = false;
    }
}

void Application::RunFrames(int frames) {
    for (int i = 0; i < frames && !quitting_; ++i) Tick();
}

bool Application::RunUntil(const std::function<bool()>& predicate, float maxSimulatedSeconds) {
    // Tested before any Tick, so a condition that already holds costs no frame.
    if (predicate()) return true;
    double budget = maxSimulatedSeconds;
    double start = detail::timeState().unscaledTime;
    // The small margin keeps rounding from buying an extra frame: 60 frames of 1/60 s satisfy a
    // budget of 1 s even if their sum falls a hair short. Paused ticks do not advance this clock.
    while (!quitting_ && detail::timeState().unscaledTime - start < budget - 1e-9) {
        Tick();
        if (predicate()) return true;
    }
    return false;
}

int Application::Run() {
    while (!quitting_) Tick();
    return exitCode_;
}

void Application::Quit(int exitCode) {
    // The first call decides the exit code: Quit(3) followed by Quit(0) returns 3.
    if (!quitting_) exitCode_ = exitCode;
    quitting_ = true;
}

void Application::dispatchSystemEvent(const InputEvent& e) {
    switch (e.type) {
        case InputEvent::Type::Focus:
            hasFocus_ = e.down;
            forEachBehaviour([&](Behaviour* b) {
                if (b->isActiveAndEnabled()) b->OnApplicationFocus(e.down);
            });
            break;
        case InputEvent::Type::Pause:
            // Set before the hooks run, so they see the new state. A pause that arrives in the
            // middle of a frame lets that frame finish, and the next Tick takes the paused path.
            paused_ = e.down;
            forEachBehaviour([&](Behaviour* b) {
                if (b->isActiveAndEnabled()) b->OnApplicationPause(e.down);
            });
            break;
        case InputEvent::Type::Quit:
            Quit(0);
            break;
        default:
            break;
    }
}

// ---- registry -----------------------------------------------------------------------------

void Application::RegisterGameObject(std::unique_ptr<GameObject> go) {
    // The same index addresses both objects_ and objectView_, so the two lists must grow and
    // shrink together.
    go->registryIndex_ = static_cast<int>(objects_.size());
    objectView_.push_back(go.get());
    objects_.push_back(std::move(go));
}

void Application::UnregisterGameObject(GameObject* go) {
    int i = go->registryIndex_;
    if (i < 0 || i >= static_cast<int>(objects_.size()) || objects_[static_cast<size_t>(i)].get() != go)
        return;
    // The view is emptied and ownership moved out before the object is freed, so code run by its
    // destructor finds a vacant slot. Other objects keep their indices until compactRegistry.
    objectView_[static_cast<size_t>(i)] = nullptr;
    registryDirty_ = true;
    std::unique_ptr<GameObject> dying = std::move(objects_[static_cast<size_t>(i)]);
    dying.reset();
}

void Application::RegisterBehaviour(Behaviour* b) {
    b->registryIndex_ = static_cast<int>(behaviours_.size());
    behaviours_.push_back(b);
}

void Application::UnregisterBehaviour(Behaviour* b) {
    int i = b->registryIndex_;
    if (i >= 0 && i < static_cast<int>(behaviours_.size()) && behaviours_[static_cast<size_t>(i)] == b) {
        // Emptied rather than erased, because a forEachBehaviour pass may be walking the list by
        // index.
        behaviours_[static_cast<size_t>(i)] = nullptr;
        behavioursDirty_ = true;
    }
    b->registryIndex_ = -1;
    if (b->startQueued_)
        std::replace(pendingStarts_.begin(), pendingStarts_.end(), b, static_cast<Behaviour*>(nullptr));
}

void Application::QueueStart(Behaviour* b) {
    b->startQueued_ = true;
    pendingStarts_.push_back(b);
}

void Application::runPendingStarts() {
    if (pendingStarts_.empty()) return;
    std::vector<Behaviour*> batch;
    // Swapping leaves an empty queue behind, so a Start that queues further behaviours adds them
    // for the next call, not this one.
    batch.swap(pendingStarts_);
    for (size_t i = 0; i < batch.size(); ++i) {
        Behaviour* b = batch[i];
        if (!b) continue;
        // A behaviour that is inactive now leaves the queue without being started, and needs
        // another QueueStart to get its turn.
        b->startQueued_ = false;
        if (!b->started_ && b->isActiveAndEnabled()) {
            b->started_ = true;
            b->Start();
        }
    }
}

// Closes the gaps while keeping creation order: slots A, null, C become A, C, and C's index
// changes from 2 to 1. Stored indices change here, so this must not run while a pass is walking
// the lists.
void Application::compactRegistry() {
    if (registryDirty_) {
        registryDirty_ = false;
        size_t w = 0;
        for (size_t r = 0; r < objects_.size(); ++r) {
            if (!objects_[r]) continue;
            if (w != r) objects_[w] = std::move(objects_[r]);
            objects_[w]->registryIndex_ = static_cast<int>(w);
            ++w;
        }
        objects_.resize(w);
        objectView_.resize(w);
        for (size_t i = 0; i < w; ++i) objectView_[i] = objects_[i].get();
    }
    if (behavioursDirty_) {
        behavioursDirty_ = false;
        size_t w = 0;
        for (size_t r = 0; r < behaviours_.size(); ++r) {
            Behaviour* b = behaviours_[r];
            if (!b) continue;
            behaviours_[w] = b;
            b->registryIndex_ = static_cast<int>(w);
            ++w;
        }
        behaviours_.resize(w);
    }
}

void Application::RequestDestroy(Object* o, float delaySeconds) {
    if (!o || o->destroyRequested_) return;
    if (delaySeconds > 0.f) {
        // Holds the shared life record, not the pointer, because the object may be gone when the
        // delay ends. The object is not marked yet, so an immediate request can still destroy it
        // sooner.
        delayedDestroys_.push_back({o->life(), detail::timeState().time + delaySeconds});
        return;
    }
    if (dynamic_cast<Transform*>(o)) {
        Log::Error("Object - a Transform cannot be destroyed; destroy its GameObject instead");
        return;
    }
    o->destroyRequested_ = true;
    destroyQueue_.push_back(o->life());
}

void Application::processDestroyQueue() {
    // Hooks may queue more destruction, which the next round handles. The limit of 64 rounds keeps
    // hooks that go on queuing from hanging the frame, and anything left waits for the next call.
    for (int guard = 0; guard < 64 && !destroyQueue_.empty(); ++guard) {
        std::vector<std::shared_ptr<detail::ObjectLife>> batch;
        batch.swap(destroyQueue_);
        for (auto& life : batch) {
            Object* o = life->object;
            // Already freed, for instance as the child of an object destroyed earlier in this
            // batch.
            if (!o) continue;
            if (auto* go = dynamic_cast<GameObject*>(o))
                DestroyNow(go);
            else if (auto* c = dynamic_cast<Component*>(o))
                destroyComponentNow(c);
        }
    }
}

// Works in passes over the whole subtree: mark, disable, OnDestroy, then free. OnDisable has
// therefore run throughout the subtree before the first OnDestroy.
void Application::DestroyNow(GameObject* go) {
    if (!go || go->beingDestroyed_) return;
    std::vector<GameObject*> subtree;
    go->collectSubtree(subtree);
    for (GameObject* g : subtree) {
        // Marking comes before any hook, so a hook that destroys part of this subtree again
        // returns at once instead of recursing.
        g->beingDestroyed_ = true;
        g->destroyRequested_ = true;
    }
    // Weak handles, because a hook may free other objects in the list.
    std::vector<Weak<GameObject>> weak(subtree.begin(), subtree.end());
    for (auto& w : weak) {
        GameObject* g = w.get();
        if (!g) continue;
        // Walked by index since OnDisable may add components and move the list's storage.
        for (size_t i = 0; i < g->components_.size(); ++i) {
            if (auto* b = ComponentCast<Behaviour>(g->components_[i].get())) {
                routines_.StopAll(b);
                if (b->enabledState_) {
                    // Cleared before the hook, so OnDisable is not raised a second time for the
                    // same behaviour.
                    b->enabledState_ = false;
                    b->OnDisable();
                }
            }
        }
    }
    for (auto& w : weak) {
        GameObject* g = w.get();
        if (!g) continue;
        for (size_t i = 0; i < g->components_.size(); ++i)
            if (auto* b = ComponentCast<Behaviour>(g->components_[i].get()); b && b->awoken_) b->OnDestroy();
    }
    // Hooks may have added children to a dying object: they go with it.
    subtree.clear();
    if (GameObject* g = weak.front().get()) g->collectSubtree(subtree);
    // The hooks may have started new routines, which must not outlive their behaviours.
    for (GameObject* g : subtree)
        for (auto& c : g->components_)
            if (auto* b = ComponentCast<Behaviour>(c.get())) routines_.StopAll(b);
    if (!subtree.empty()) subtree.front()->transform_->detachFromParent();
    // Freed in reverse of the collected order, so the root at the front goes last.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) UnregisterGameObject(*it);
}

void Application::destroyComponentNow(Component* c) {
    GameObject* go = c->gameObject();
    // When the owner is already going, DestroyNow takes care of its components and their hooks.
    if (!go || go->beingDestroyed_) return;
    if (auto* b = ComponentCast<Behaviour>(c)) {
        routines_.StopAll(b);
        if (b->enabledState_) {
            b->enabledState_ = false;
            b->OnDisable();
        }
        if (b->awoken_) b->OnDestroy();
        routines_.StopAll(b);
    }
    auto& comps = go->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it) {
        if (it->get() == c) {
            if (const auto* b = ComponentCast<Behaviour>(c); b && b->hearsContacts_) --go->contactListeners_;
            // Taken out of the list before it is freed, so the component's destructor runs when
            // the list no longer contains it.
            std::unique_ptr<Component> dying = std::move(*it);
            comps.erase(it);
            break;
        }
    }
}

// ---- scenes -------------------------------------------------------------------------------

void Application::PerformSceneLoad(const std::string& name) {
    // Looked up before anything is destroyed, so an unknown name leaves the current scene as it
    // was.
    auto it = scenes_.builders.find(name);
    if (it == scenes_.builders.end()) {
        Log::Error("SceneManager - scene '{0}' is not registered", name);
        return;
    }
    std::vector<GameObject*> roots;
    // Children follow their root, so the keep-on-load mark is read on roots alone.
    for (GameObject* go : objectView_)
        if (go && !go->transform()->parent() && !go->dontDestroyOnLoad_) roots.push_back(go);
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
        // A root freed by an earlier root's hooks is already gone.
        if (std::find(objectView_.begin(), objectView_.end(), *r) != objectView_.end()) DestroyNow(*r);
    }
    processDestroyQueue();
    compactRegistry();
    scenes_.active = name;
    // A copy, so a builder that registers this scene name again does not replace the function
    // while it is running.
    auto builder = it->second;
    builder();
    scenes_.loaded.Invoke(name);
}

}  // namespace engine
