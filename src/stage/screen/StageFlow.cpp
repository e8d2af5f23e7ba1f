#include "stage/screen/StageFlow.h"

#include "app/Adapter.h"
#include "engine/core/SceneManager.h"
#include "ui/UIManager.h"

void StageFlow::ChangeScene(const std::string& sceneName, bool isShowAd) {
    // Through the platform bridge: the stage flow goes inactive, the stage's item use is
    // reported, and with `isShowAd` the interstitial comes first.
    if (Adapter* adapter = Adapter::Instance()) {
        adapter->ChangeScene(sceneName, isShowAd);
        return;
    }
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeScene(sceneName);
    else
        engine::SceneManager::LoadScene(sceneName);
}
