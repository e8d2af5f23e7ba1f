/*
 * Passes a screen's close request to the manager: popups close by object name, and only when in
 * front, others through CloseScene.
 */
#include "ui/UIScreen.h"

#include "engine/core/GameObject.h"
#include "ui/UIManager.h"

void UIScreen::closeWithoutSound() {
    UIManager* ui = UIManager::Instance();
    if (!ui) return;
    if (_isPopup)
        ui->ClosePopup(gameObject()->name());
    else
        ui->CloseScene();
}

void UIScreen::changeScene(const std::string& sceneName) {
    if (UIManager* ui = UIManager::Instance()) ui->ChangeScene(sceneName);
}
