#include "app/LoadingScene.h"

#include "app/Adapter.h"
#include "app/AppHooks.h"
#include "app/SceneBackdrop.h"
#include "app/StartupClock.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

void LoadingScene::Register() {
    engine::SceneManager::Register(kSceneName, [] {
        SceneBackdrop::Build();
        engine::GameObject::Create("Loading")->AddComponent<LoadingScene>();
    });
}

void LoadingScene::Start() {
    StartCoroutine(handOver());
}

engine::Routine LoadingScene::prepare() {
    const AppHooks& hooks = AppHooks::Get();
    if (!hooks.prepareStage) co_return;
    while (hooks.prepareStage(kPrepareSecondsPerFrame)) co_await engine::NextFrame{};
}

engine::Routine LoadingScene::handOver() {
    const double since = StartupClock::Now();
    // Stops with this scene: what is not done by then the opening does.
    StartCoroutine(prepare());
    co_await engine::WaitForSecondsRealtime(kWaitSeconds);
    StartupClock::Waited(since);
    const AppHooks& hooks = AppHooks::Get();
    int stage = hooks.highestStage ? hooks.highestStage() : 1;
    // A stage the player left unfinished by closing the game goes on where it was.
    if (int left = hooks.stageToResume ? hooks.stageToResume() : 0; left > 0) stage = left;
    if (StageOverride > 0) {
        stage = StageOverride;
        StageOverride = -1;
    }
    if (hooks.setCurrencyStage) hooks.setCurrencyStage(stage);
    StartupClock::Mark(StartupClock::LoadingDone);
    if (Adapter* adapter = Adapter::Instance()) adapter->ChangeScene(kGameScene, false);
}
