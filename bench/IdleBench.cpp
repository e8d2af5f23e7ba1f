// The window when nothing moves on it, and when it is hidden: the real stage waiting for the
// player's aim, in an SDL window (dummy video driver, SDL's software renderer, 720 x 1280) run
// by the game's frame loop at its 60 frames a second. CPU time is the process's own, user plus
// system as /proc/PID/stat counts it, over kMeasureSeconds of wall time each.
// Counters:
//   idle_frame_cpu_ms  CPU per frame while the stage waits for the aim (budget 0.5 ms)
//   idle_fps           frames the loop ran meanwhile (the cap: 60)
//   idle_drawn         share of those frames that were drawn (a frame like the last one is not)
//   hidden_core_share  share of one core while the window is hidden, the game paused (budget 0.01)
//   hidden_frames      frames ticked while hidden (each a wait for the platform, no drawing)

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchBackend.h"
#include "engine/assets/AssetStore.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/render/RenderSystem.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/data/StageData.h"

namespace {

constexpr double kMeasureSeconds = 10.0;
constexpr int kGameFrameRate = 60;

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

struct Window {
    std::filesystem::path data;
    std::unique_ptr<engine::Application> app;
    engine::SdlBackend* backend = nullptr;

    bool Open() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bvidle-XXXXXX").string();
        data = mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::temp_directory_path();
        std::unique_ptr<engine::Backend> b = MakeBenchBackend(true);
        if (!b) return false;
        backend = static_cast<engine::SdlBackend*>(b.get());
        DataFolder::SetPath(data);
        PlayerPrefs::Reload();
        StageData::Reset();
        app = std::make_unique<engine::Application>(std::move(b));
        app->SetTargetFrameRate(kGameFrameRate);
        app->assets().SetRoots({BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
        StageScene::Register();
        GameScene::CurrencyStage = 1;
        if (!engine::SceneManager::LoadSceneNow(StageScene::kSceneName)) return false;
        return app->RunUntil(
            [] { return GameScene::Instance() && GameScene::Instance()->status() == GameStatus::IDLE; },
            20.f);
    }
    ~Window() {
        app.reset();
        PlayerPrefs::Save();
        GameScene::CurrencyStage = -1;
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }

    struct Span {
        double wall = 0.0, cpu = 0.0;
        int frames = 0;
        uint64_t drawn = 0;
    };
    /// Ticks the loop for `seconds` of wall time.
    Span Run(double seconds) {
        using Clock = std::chrono::steady_clock;
        Span s;
        const uint64_t drawn0 = backend->drawnFrames();
        const double cpu0 = processCpuSeconds();
        const auto t0 = Clock::now();
        while (std::chrono::duration<double>(Clock::now() - t0).count() < seconds) {
            app->Tick();
            ++s.frames;
        }
        s.wall = std::chrono::duration<double>(Clock::now() - t0).count();
        s.cpu = processCpuSeconds() - cpu0;
        s.drawn = backend->drawnFrames() - drawn0;
        return s;
    }
};

void BM_IdleAndHiddenWindow(benchmark::State& state) {
    Window w;
    if (!w.Open()) {
        state.SkipWithError("the stage could not be opened in a window");
        return;
    }
    w.Run(1.0);  // settle: the stage's entry animations end
    Window::Span idle, hidden;
    for (auto _ : state) {
        idle = w.Run(kMeasureSeconds);
        SDL_HideWindow(w.backend->window());
        hidden = w.Run(kMeasureSeconds);
        SDL_ShowWindow(w.backend->window());
        w.Run(0.5);
    }
    state.counters["idle_frame_cpu_ms"] = idle.frames ? idle.cpu * 1000.0 / idle.frames : 0.0;
    state.counters["idle_fps"] = idle.wall > 0.0 ? idle.frames / idle.wall : 0.0;
    state.counters["idle_drawn"] = idle.frames ? static_cast<double>(idle.drawn) / idle.frames : 0.0;
    state.counters["hidden_core_share"] = hidden.wall > 0.0 ? hidden.cpu / hidden.wall : 0.0;
    state.counters["hidden_frames"] = hidden.frames;
    state.counters["hidden_drawn"] = static_cast<double>(hidden.drawn);
}
BENCHMARK(BM_IdleAndHiddenWindow)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
