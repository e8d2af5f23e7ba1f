/*
 * Start runs a coroutine that yields once before asking for the loading scene, which gives the
 * backdrop built with this scene a frame on screen.
 */
#include "app/MoreScene.h"

#include "app/LoadingScene.h"
#include "app/SceneBackdrop.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"

void MoreScene::Register() {
    engine::SceneManager::Register(kSceneName, [] {
        SceneBackdrop::Build();
        engine::GameObject::Create("More")->AddComponent<MoreScene>();
    });
}

void MoreScene::Start() {
    StartCoroutine(handBack());
}

engine::Routine MoreScene::handBack() {
    co_await engine::NextFrame{};
    engine::SceneManager::LoadScene(LoadingScene::kSceneName);
}
