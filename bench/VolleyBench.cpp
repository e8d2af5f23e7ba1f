// Volleys of 100 balls played headless through the real stage scene: launcher, balls with their
// contact corrections, blocks taking hits, the status watch and the stage flow. Counter
// `x_realtime` = simulated (scaled) seconds per wall second of the volley, from launch until
// every ball is home. Collision detection is the game's: the exact swept flight.
//
// BM_FullVolley: aimed at 84 degrees under a solid ceiling of sturdy blocks (rows 9 and 10). Every
// ball takes the same path: it zigzags between the side walls up to the ceiling and back down,
// about 9.7 s, so all 100 are in the air from the last launch until the first lands
// (`balls_in_flight`: the mean over the volley's frames, launch and glide home included, about
// 83; `share_80`: the share of frames with 80 or more). Steeper aims come home sooner and leave
// the launch and landing ramps a larger share of the volley (80 degrees: a mean of 73).
// `penetrations` counts flights whose ball centre was ever inside a solid collider, from one
// more volley watched by the flight audit outside the timing.
// BM_Volley100BallsDenseField: a dense field the balls leave quickly.
// Arg 0 holds the play speed at 1 (every simulated second costs 60 frames: the slowest case);
// arg 1 lets the stage speed play up while few balls are left, as in the game.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Application.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/physics/PhysicsWorld.h"
#include "platform/DataFolder.h"
#include "platform/PlayerPrefs.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/balls/BallController.h"
#include "stage/balls/BallData.h"
#include "stage/balls/BallFlightAudit.h"
#include "stage/data/StageData.h"

namespace {
namespace fs = std::filesystem;

constexpr int kBalls = 100;
constexpr int kRows = 11;
constexpr int kBlockHp = 30;

/// Blocks on rows `from` to 10: on every other cell (room for balls to run between them), or on
/// every cell when `solid`.
std::string blockMap(int from, int hp, bool solid = false) {
    std::ostringstream ids, hps;
    for (int r = kRows - 1; r >= 0; --r) {
        for (int c = 0; c < 9; ++c) {
            bool block = r >= from && (solid || (r + c) % 2 == 0);
            ids << (c ? "," : "") << (block ? 1100 : 0);
            hps << (c ? "," : "") << (block ? hp : 0);
        }
        ids << (r == 0 ? ".\n" : "\n");
        hps << (r == 0 ? ".\n" : "\n");
    }
    return "0," + std::to_string(kRows) + "," + std::to_string(kBalls) + ",10,0,1.0,0,0.\n" + ids.str() +
           hps.str();
}

class VolleyStage {
  public:
    explicit VolleyStage(const std::string& map) {
        std::string tmpl = (fs::temp_directory_path() / "bvbench-XXXXXX").string();
        root_ = mkdtemp(tmpl.data()) ? tmpl : fs::temp_directory_path().string();
        fs::create_directories(fs::path(root_) / "content" / "maps");
        fs::create_directories(fs::path(root_) / "data");
        std::ofstream(fs::path(root_) / "content" / "maps" / "1_N.txt") << map;
        std::ofstream(fs::path(root_) / "content" / "catalog.json")
            << R"({"assets": [{"folder": "maps", "prefix": "MapToolSave/", "extension": ".txt", "type": "text", "labels": ["Map"]}]})";
        DataFolder::SetPath((fs::path(root_) / "data").string());
        PlayerPrefs::Reload();
        StageData::Reset();
        BallData::ResetColorTables();
        app_ = std::make_unique<engine::Application>(std::make_unique<engine::HeadlessBackend>());
        app_->assets().SetRoots(
            {(fs::path(root_) / "content").string(), BV_SOURCE_ASSETS, BV_GENERATED_ASSETS});
        StageScene::Register();
    }
    ~VolleyStage() {
        app_.reset();
        PlayerPrefs::Save();
        StageData::Reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    /// Opens the stage afresh and waits for the player's turn; false when it never comes.
    bool Open() {
        GameScene::CurrencyStage = 1;
        engine::SceneManager::LoadSceneNow(StageScene::kSceneName);
        scene_ = GameScene::Instance();
        return scene_ && app_->RunUntil([this] { return scene_->status() == GameStatus::IDLE; }, 10.f);
    }

    /// Fires the volley and runs it until every ball is home. Returns simulated seconds and
    /// adds the wall seconds to `wall`.
    double Volley(bool holdSpeed, double& wall, engine::Vector2 aim = {0.34f, 0.94f}) {
        BallData* balls = scene_->ballData.get();
        scene_->setStatus(GameStatus::AIM);
        const double t0 = engine::Time::timeAsDouble();
        auto start = std::chrono::steady_clock::now();
        scene_->launchBall({aim.x, aim.y, 0.f});
        for (int frame = 0; frame < 60 * 600 && !balls->isEnd; ++frame) {
            app_->Tick();
            if (holdSpeed && scene_->timeScale() != 1.f) scene_->setTimeScale(1.f);
            if (onFrame) onFrame(*balls);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return engine::Time::timeAsDouble() - t0;
    }

    GameScene* scene() const { return scene_; }
    /// Called after every frame of a volley (outside nothing: keep it cheap).
    std::function<void(BallData&)> onFrame;
    bool continuous() { return app_->GetSystem<engine::PhysicsWorld>().continuousPhysics(); }

  private:
    std::string root_;
    std::unique_ptr<engine::Application> app_;
    GameScene* scene_ = nullptr;
};
}  // namespace

static void BM_Volley100BallsDenseField(benchmark::State& state) {
    const bool holdSpeed = state.range(0) == 0;
    VolleyStage stage(blockMap(2, kBlockHp));
    double simulated = 0.0, wall = 0.0;
    int volleys = 0;
    for (auto _ : state) {
        if (!stage.Open() || stage.scene()->ballData->totalPower != kBalls) {
            state.SkipWithError("the stage did not open with a 100-ball volley");
            break;
        }
        double before = wall;
        simulated += stage.Volley(holdSpeed, wall);
        state.SetIterationTime(wall - before);
        if (stage.continuous()) {
            state.SkipWithError(
                "the balls asked for Box2D's continuous collision; the game flies them swept");
            break;
        }
        ++volleys;
    }
    if (wall > 0.0) {
        state.counters["x_realtime"] = simulated / wall;
        state.counters["sim_s_per_volley"] = volleys ? simulated / volleys : 0.0;
    }
}
BENCHMARK(BM_Volley100BallsDenseField)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

static void BM_FullVolley(benchmark::State& state) {
    const bool holdSpeed = state.range(0) == 0;
    // A solid ceiling of sturdy blocks on rows 9 and 10; the balls climb slowly towards it.
    VolleyStage stage(blockMap(9, 1000000, true));
    const float aim = 84.f * engine::Mathf::Deg2Rad;
    const engine::Vector2 dir{std::sin(aim), std::cos(aim)};
    int64_t frames = 0, ballFrames = 0, frames80 = 0;
    stage.onFrame = [&](BallData& balls) {
        int flying = 0;
        for (auto& w : balls.pool)
            if (BallController* b = w.get(); b && b->status() == BallController::Status::LAUNCH) ++flying;
        ++frames;
        ballFrames += flying;
        frames80 += flying >= 80;
    };
    double simulated = 0.0, wall = 0.0;
    for (auto _ : state) {
        if (!stage.Open() || stage.scene()->ballData->totalPower != kBalls) {
            state.SkipWithError("the stage did not open with a 100-ball volley");
            break;
        }
        double before = wall;
        simulated += stage.Volley(holdSpeed, wall, dir);
        state.SetIterationTime(wall - before);
    }
    stage.onFrame = nullptr;
    // One more volley under the flight audit, outside the timing.
    int64_t penetrations = -1;
    if (stage.Open()) {
        BallFlightAudit* audit = BallFlightAudit::Install();
        audit->ResetCounts();
        double ignored = 0.0;
        stage.Volley(holdSpeed, ignored, dir);
        penetrations = audit->counts().penetrations;
    }
    if (wall > 0.0) state.counters["x_realtime"] = simulated / wall;
    state.counters["balls_in_flight"] =
        frames ? static_cast<double>(ballFrames) / static_cast<double>(frames) : 0.0;
    state.counters["share_80"] = frames ? static_cast<double>(frames80) / static_cast<double>(frames) : 0.0;
    state.counters["penetrations"] = static_cast<double>(penetrations);
}
BENCHMARK(BM_FullVolley)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
