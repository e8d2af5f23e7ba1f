/*
 * Static access to the scene state held by the Application: builders by name, a pending name and
 * the active name. LoadScene only records its request, while LoadSceneNow has the application load
 * before it returns. Both look the name up first, so a builder must be registered before its scene
 * can be loaded.
 */
#include "engine/core/SceneManager.h"

#include <cassert>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

void SceneManager::Register(const std::string& name, Builder builder) {
    Application::Get().sceneState().builders[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) {
    return Application::Get().sceneState().builders.count(name) > 0;
}

bool SceneManager::LoadScene(const std::string& name) {
    auto& s = Application::Get().sceneState();
    if (!s.builders.count(name)) {
        Log::Error("SceneManager - scene '{0}' is not registered", name);
        return false;
    }
    // IsLoadPending reports true for as long as this name is not empty.
    s.pending = name;
    return true;
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    Application& app = Application::Get();
    assert(!app.insideFrame() && "LoadSceneNow is for start-up and tests; use LoadScene inside a frame");
    if (!app.sceneState().builders.count(name)) {
        Log::Error("SceneManager - scene '{0}' is not registered", name);
        return false;
    }
    app.PerformSceneLoad(name);
    return true;
}

const std::string& SceneManager::GetActiveSceneName() {
    return Application::Get().sceneState().active;
}

bool SceneManager::IsLoadPending() {
    return !Application::Get().sceneState().pending.empty();
}

Event<const std::string&>& SceneManager::sceneLoaded() {
    return Application::Get().sceneState().loaded;
}

}  // namespace engine
