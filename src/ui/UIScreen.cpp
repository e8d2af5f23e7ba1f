#include "ui/UIScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "ui/UIManager.h"

void UIScreen::closeWithoutSound() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (_isPopup) ui->ClosePopup(gameObject()->name());
}

void UIScreen::changeScene(const std::string& sceneName) { engine::SceneManager::LoadScene(sceneName); }
