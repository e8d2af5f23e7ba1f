// CPU time of one frame of the play scene, stage screen included, while a full volley of 100
// balls flies through a field of 54 blocks, in the window backend drawing through SDL's software
// renderer (SDL's dummy video driver: no display needed), at 720 x 1280. Counter `frame_ms` is
// the median frame among those the window drew (`drawn_share` of all; a frame that would draw
// what the last one drew is skipped); the budget of a 60 Hz frame is 16.7 ms. `layer_draws` counts
// the stage screen's cached chrome layers drawn into their pictures per drawn frame, `layer_copies`
// those drawn as copies of their pictures (two bars: 2 when all are copied).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchBackend.h"
#include "engine/assets/AssetStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/balls/BallData.h"
#include "stage/bot/AutoPlayer.h"
#include "stage/data/StageData.h"

namespace {

constexpr double kFrameBudgetMs = 1000.0 / 60.0;

/// Map 1: 100 balls against six rows of sturdy blocks with gaps, so the volley bounces long.
std::string benchMap() {
    const int rows = 11;
    std::string ids, hps;
    for (int r = rows - 1; r >= 0; --r) {
        for (int c = 0; c < 9; ++c) {
            bool filled = r >= 5 && (r + c) % 4 != 0;
            ids += (c ? "," : "") + std::string(filled ? "1100" : "0");
            hps += (c ? "," : "") + std::string("0");
        }
        ids += r == 0 ? ".\n" : "\n";
        hps += r == 0 ? ".\n" : "\n";
    }
    return "1,11,100,5000,0,1.0,0,0.\n" + ids + hps;
}

struct Folder {
    std::filesystem::path path;
    Folder() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "bvbench-XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? std::filesystem::path(tmpl) : std::filesystem::temp_directory_path();
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void Write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((path / rel).parent_path());
        std::ofstream(path / rel, std::ios::binary) << text;
    }
};

struct WindowStage {
    Folder data, content;
    std::unique_ptr<engine::Application> app;
    AutoPlayer* bot = nullptr;
    engine::SdlBackend* window = nullptr;  // null headless

    /// `window`: the SDL backend on the dummy video driver; otherwise headless (no drawing).
    bool Open(bool window) {
        std::unique_ptr<engine::Backend> backend = MakeBenchBackend(window);
        if (!backend) return false;
        if (window) this->window = static_cast<engine::SdlBackend*>(backend.get());
        DataFolder::SetPath(data.path);
        PlayerPrefs::Reload();
        StageData::Reset();
        content.Write("maps/1_N.txt", benchMap());
        content.Write("catalog.json",
                      R"({"assets": [{"folder": "maps", "prefix": "MapToolSave/", "extension": ".txt",
                                          "type": "text", "labels": ["Map"]}]})");
        app = std::make_unique<engine::Application>(std::move(backend));
        app->SetTargetFrameRate(100000);  // no frame cap: measure the work only
        app->assets().SetRoots({content.path.string(), BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
        StageScene::Register();
        GameScene::CurrencyStage = 1;
        if (!engine::SceneManager::LoadSceneNow(StageScene::kSceneName)) return false;
        AutoPlayer::Settings s;
        s.fixedAim = -14.f;
        s.maxVolleys = 0;  // fires only when told
        bot = AutoPlayer::Install(s);
        return app->RunUntil([] { return status() == GameStatus::IDLE; }, 20.f);
    }

    static GameStatus status() {
        GameScene* g = GameScene::Instance();
        return g ? g->status() : GameStatus::NONE;
    }
    static bool flying() { return status() == GameStatus::LAUNCH || status() == GameStatus::CLEAN; }

    /// Lets the bot fire one more volley and runs until it flies. The field reaches the bottom
    /// after a few turns; the stage then opens again.
    bool Fire() {
        auto settled = [] { return status() == GameStatus::IDLE || status() == GameStatus::RESULT; };
        if (!app->RunUntil(settled, 60.f)) return false;
        if (status() == GameStatus::RESULT) {
            bot->settings.maxVolleys = 0;
            if (!engine::SceneManager::LoadSceneNow(StageScene::kSceneName)) return false;
            if (!app->RunUntil([] { return status() == GameStatus::IDLE; }, 20.f)) return false;
        }
        bot->settings.maxVolleys = bot->volleys() + 1;
        return app->RunUntil(flying, 10.f);
    }

    ~WindowStage() {
        app.reset();
        PlayerPrefs::Save();
        GameScene::CurrencyStage = -1;
    }
};

/// Frames of volleys until the benchmark has enough; each volley starts outside the timing.
void runVolleys(benchmark::State& state, bool window) {
    WindowStage stage;
    if (!stage.Open(window) || !stage.Fire()) {
        state.SkipWithError("the play scene could not be opened");
        return;
    }
    int volleys = 1;
    int64_t ticks = 0;
    const auto* ctx = stage.window ? stage.window->renderContext() : nullptr;
    const uint64_t layerDraws0 = ctx ? ctx->drawStats().layerDraws : 0;
    const uint64_t layerCopies0 = ctx ? ctx->drawStats().layerCopies : 0;
    std::vector<double> frames;
    for (auto _ : state) {
        if (!WindowStage::flying()) {
            state.PauseTiming();
            bool ok = stage.Fire();
            ++volleys;
            state.ResumeTiming();
            if (!ok) {
                state.SkipWithError("the next volley did not fly");
                break;
            }
        }
        const uint64_t drawn = stage.window ? stage.window->drawnFrames() : 0;
        auto t0 = std::chrono::steady_clock::now();
        stage.app->Tick();
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        // Without a frame cap most frames move nothing (no physics step is due) and the window
        // skips drawing them: the frames that drew are the ones that cost.
        if (!stage.window || stage.window->drawnFrames() != drawn) frames.push_back(ms);
        ++ticks;
    }
    if (!frames.empty()) {
        std::nth_element(frames.begin(), frames.begin() + static_cast<long>(frames.size() / 2), frames.end());
        state.counters["frame_ms"] = frames[frames.size() / 2];
    }
    state.counters["volleys"] = volleys;
    if (ctx && !frames.empty()) {
        const double drawn = static_cast<double>(frames.size());
        state.counters["layer_draws"] =
            static_cast<double>(ctx->drawStats().layerDraws - layerDraws0) / drawn;
        state.counters["layer_copies"] =
            static_cast<double>(ctx->drawStats().layerCopies - layerCopies0) / drawn;
    }
    state.counters["drawn_share"] =
        ticks ? static_cast<double>(frames.size()) / static_cast<double>(ticks) : 0.0;
    state.counters["budget_ms"] = kFrameBudgetMs;
}

/// The whole frame as the window runs it: simulation, UI, drawing through the software renderer.
void BM_StageFrameDuringVolley(benchmark::State& state) {
    runVolleys(state, true);
}
BENCHMARK(BM_StageFrameDuringVolley)->Unit(benchmark::kMillisecond)->MinTime(3.0);

/// The same frames without drawing: what the simulation and the UI logic cost on their own.
void BM_StageFrameDuringVolleyHeadless(benchmark::State& state) {
    runVolleys(state, false);
}
BENCHMARK(BM_StageFrameDuringVolleyHeadless)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
