/*
 * Polls the current GameScene every frame and ends its stage once. Update notices a new scene
 * instance, resets the done flag and the start time, and at RESULT passes a snapshot to Finish.
 * Finish records progress, raises OnStageEnd, chooses the next stage and starts the coroutine that
 * loads it.
 */
#include "stage/StageAdvance.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "ui/UIManager.h"

namespace {
engine::Weak<StageAdvance> g_flow;
}

StageAdvance* StageAdvance::Install() {
    if (StageAdvance* f = g_flow.get()) return f;
    engine::GameObject* go = engine::GameObject::Create(kObjectName);
    auto* flow = go->AddComponent<StageAdvance>();
    engine::Object::DontDestroyOnLoad(go);
    g_flow = flow;
    return flow;
}

StageAdvance* StageAdvance::Existing() {
    return g_flow.get();
}

void StageAdvance::Update() {
    GameScene* g = GameScene::Instance();
    if (!g) return;
    // Compares instances, not stage numbers, so a retry of the same stage in a new scene arms the
    // flow again.
    if (g != m_watched.get()) {
        m_watched = g;
        m_done = false;
        m_startedAt = engine::Time::realtimeAsDouble();
    }
    if (!m_done && g->status() == GameStatus::RESULT) Finish(StageRun::Of(*g));
}

void StageAdvance::Finish(const StageRun& given) {
    GameScene* g = m_watched.get();
    if (m_done || !g) return;
    // Set before the event is raised, so a listener that calls Finish again is ignored.
    m_done = true;
    ++m_finished;
    StageRun run = given;
    run.seconds = static_cast<float>(engine::Time::realtimeAsDouble() - m_startedAt);
    engine::Log::Info("{0}", run.Describe());

    // As the result screen will: the stars of a clear, and a first clear moves the player on.
    UserManager* user = UserManager::Instance();
    if (recordProgress && run.clear && user) {
        user->SetStar(run.stage, run.stars);
        // With stage 12 current, clearing 12 moves the player to 13, while clearing 5 again only
        // sets its stars.
        if (run.stage == user->Stage()) user->SetStage(run.stage + 1);
    }
    OnStageEnd.Invoke(run);

    std::optional<int> next =
        chooseNext ? chooseNext(run) : std::optional<int>(run.clear ? run.stage + 1 : run.stage);
    if (!next) {
        engine::Log::Info("no stage follows stage {0}; leaving", run.stage);
        if (engine::Application* app = engine::Application::Current()) app->Quit(0);
        return;
    }
    engine::Log::Info("{0} stage {1} next", *next == run.stage ? "retrying" : "opening", *next);
    StartCoroutine(loadAfterDelay(*next));
}

engine::Routine StageAdvance::loadAfterDelay(int stage) {
    // Real time: a failure may leave the play paused or sped up.
    co_await engine::WaitForSecondsRealtime(delaySeconds);
    // Set before the load, because the opening scene reads its stage number from here.
    GameScene::CurrencyStage = stage;
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeScene(StageScene::kSceneName);
    else
        engine::SceneManager::LoadScene(StageScene::kSceneName);
}
