// The stage list scrolled through the real input path: a finger dragging up and down a list of
// 1,000 stages (200 rows) for 600 frames, touches injected into the engine as the window would
// deliver them, through InputManager's UI events to the list. Reports the CPU time per frame and
// the row objects the list made (fixed and small, whatever the list's length), and how often a
// frame drew the stage screen's cached chrome into its pictures (`layer_draws`, per frame) or as
// copies of them (`layer_copies`).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchBackend.h"
#include "engine/assets/AssetStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/data/StageData.h"
#include "ui/StageSelectPopup.h"
#include "ui/UIManager.h"
#include "ui/UIVerticalScroll_Stage.h"

namespace {

constexpr int kStages = 1000;
constexpr int kFrames = 600;
/// Pixels the finger moves per frame.
constexpr float kStep = 24.f;

struct ListScene {
    std::filesystem::path data;
    std::unique_ptr<engine::Application> app;
    UIVerticalScroll* list = nullptr;
    engine::SdlBackend* window = nullptr;  // null headless

    bool Open(bool window) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bvlist-XXXXXX").string();
        data = mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::temp_directory_path();
        std::unique_ptr<engine::Backend> backend = MakeBenchBackend(window);
        if (!backend) return false;
        if (window) this->window = static_cast<engine::SdlBackend*>(backend.get());
        DataFolder::SetPath(data);
        PlayerPrefs::Reload();
        StageData::Reset();
        app = std::make_unique<engine::Application>(std::move(backend));
        app->SetTargetFrameRate(100000);  // no frame cap: measure the work only
        app->assets().SetRoots({BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
        StageScene::Register();
        GameScene::CurrencyStage = 1;
        if (!engine::SceneManager::LoadSceneNow(StageScene::kSceneName)) return false;
        if (!app->RunUntil(
                [] { return GameScene::Instance() && GameScene::Instance()->status() == GameStatus::IDLE; },
                20.f))
            return false;
        UserManager::Instance()->SetStage(kStages / 2);
        UIManager::Instance()->ShowPopup(StageSelectPopup::kName);
        app->RunFrames(2);
        auto* popup =
            dynamic_cast<StageSelectPopup*>(UIManager::Instance()->FindPopup(StageSelectPopup::kName));
        if (!popup || !popup->m_list) return false;
        list = popup->m_list.get();
        list->setValue(0, kStages / 5);
        return true;
    }

    /// 600 frames of strokes across the list: press low, drag up 912 pixels over 38 frames,
    /// lift (or the other way when `down`), fifteen times.
    void Sweep(bool down) {
        constexpr int kStroke = 40;
        for (int stroke = 0; stroke < kFrames / kStroke; ++stroke) {
            engine::Vector2 at{360.f, down ? 1110.f : 198.f};
            app->InjectTouch(0, engine::TouchPhase::Began, at);
            app->Tick();
            for (int f = 0; f < kStroke - 2; ++f) {
                at.y += down ? -kStep : kStep;
                app->InjectTouch(0, engine::TouchPhase::Moved, at);
                app->Tick();
            }
            app->InjectTouch(0, engine::TouchPhase::Ended, at);
            app->Tick();
        }
    }

    ~ListScene() {
        app.reset();
        PlayerPrefs::Save();
        GameScene::CurrencyStage = -1;
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
};

void runList(benchmark::State& state, bool window) {
    ListScene scene;
    if (!scene.Open(window)) {
        state.SkipWithError("the stage list could not be opened");
        return;
    }
    int sweeps = 0;
    const engine::SdlRenderContext* ctx = scene.window ? scene.window->renderContext() : nullptr;
    const uint64_t layerDraws0 = ctx ? ctx->drawStats().layerDraws : 0;
    const uint64_t layerCopies0 = ctx ? ctx->drawStats().layerCopies : 0;
    for (auto _ : state) {
        scene.Sweep(sweeps % 2 == 1);
        ++sweeps;
    }
    state.counters["frames"] = kFrames;
    // Seconds of CPU per frame (shown with an SI prefix, e.g. 180u).
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(sweeps) * kFrames, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["row_objects"] = scene.list->rowObjectCount();
    state.counters["rows_in_use"] = static_cast<double>(scene.list->activeRows().size());
    state.counters["budget_ms"] = 1000.0 / 60.0;
    if (ctx && sweeps > 0) {
        const double frames = static_cast<double>(sweeps) * kFrames;
        state.counters["layer_draws"] =
            static_cast<double>(ctx->drawStats().layerDraws - layerDraws0) / frames;
        state.counters["layer_copies"] =
            static_cast<double>(ctx->drawStats().layerCopies - layerCopies0) / frames;
    }
}

/// Scrolling with the frame drawn through the software renderer, as the window runs it.
void BM_StageListScroll(benchmark::State& state) {
    runList(state, true);
}
BENCHMARK(BM_StageListScroll)->Unit(benchmark::kMillisecond)->MinTime(2.0);

/// The same without drawing: the list's own work and the rest of the frame's logic.
void BM_StageListScrollHeadless(benchmark::State& state) {
    runList(state, false);
}
BENCHMARK(BM_StageListScrollHeadless)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
