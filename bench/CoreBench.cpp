// Frame-loop costs of the engine core.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"

namespace {
struct Host : engine::Behaviour {};

engine::Routine waitingRoutine(int* resumes) {
    while (true) {
        co_await engine::NextFrame{};
        ++*resumes;
    }
}

// One frame with N routines that each resume every frame.
void BM_RoutineResumeEveryFrame(benchmark::State& state) {
    engine::Application app(std::make_unique<engine::HeadlessBackend>());
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    int resumes = 0;
    for (int i = 0; i < state.range(0); ++i) host->StartCoroutine(waitingRoutine(&resumes));
    for (auto _ : state) app.Tick();
    state.counters["routines"] = static_cast<double>(state.range(0));
    // Seconds per resume (shown with an SI prefix, e.g. 12n).
    state.counters["per_resume"] = benchmark::Counter(
        static_cast<double>(resumes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResumeEveryFrame)->Arg(10000)->Unit(benchmark::kMicrosecond);

engine::Routine sleepingRoutine() {
    while (true) co_await engine::WaitForSeconds(3600.f);
}

// One frame with N routines waiting on time that is not yet up: the cost of checking.
void BM_RoutineWaitingCheck(benchmark::State& state) {
    engine::Application app(std::make_unique<engine::HeadlessBackend>());
    auto* host = engine::GameObject::Create("host")->AddComponent<Host>();
    for (int i = 0; i < state.range(0); ++i) host->StartCoroutine(sleepingRoutine());
    for (auto _ : state) app.Tick();
    state.counters["routines"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_RoutineWaitingCheck)->Arg(10000)->Unit(benchmark::kMicrosecond);

struct Spinner : engine::Behaviour {
    float angle = 0.f;
    void Update() override { transform()->SetLocalRotation(angle += 1.f); }
};

// A frame of 300 behaviours updating their transforms.
void BM_FrameWithBehaviours(benchmark::State& state) {
    engine::Application app(std::make_unique<engine::HeadlessBackend>());
    for (int i = 0; i < state.range(0); ++i) engine::GameObject::Create("s")->AddComponent<Spinner>();
    for (auto _ : state) app.Tick();
}
BENCHMARK(BM_FrameWithBehaviours)->Arg(300)->Unit(benchmark::kMicrosecond);
}  // namespace
