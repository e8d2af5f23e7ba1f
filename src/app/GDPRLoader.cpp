/*
 * Clears the screens through an optional hook, then hands over to the consent service with one
 * callback per answer; the callbacks capture nothing, so they do not depend on the scene that
 * asked.
 */
#include "app/GDPRLoader.h"

#include "app/AppHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "platform/ConsentService.h"

void GDPRLoader::ChangeScene() {
    if (const auto& clear = AppHooks::Get().clearScreens) clear();
    ConsentService* consent = ConsentService::Get();
    if (!consent) return;
    consent->ShowConsentScene([] { engine::SceneManager::LoadScene(NextScene); },
                              [] {
                                  engine::Log::Info("GDPRLoader - consent refused; leaving");
                                  // Looked up when the answer arrives, since no application may be
                                  // current by then.
                                  if (engine::Application* app = engine::Application::Current()) app->Quit(0);
                              });
}
