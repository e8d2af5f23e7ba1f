#include "stage/screen/StageFlow.h"

#include "app/Adapter.h"
#include "engine/core/SceneManager.h"
#include "ui/UIManager.h"

void StageFlow::ChangeScene(const std::string& sceneName, bool isShowAd) {
    // The interstitial is asked for and the scene changes at once; the advert service shows it
    // over the loading scene.
    if (isShowAd)
        if (Adapter* adapter = Adapter::Instance()) adapter->Send(MESSAGE::AD_FULL);
    if (UIManager* ui = UIManager::Instance())
        ui->ChangeScene(sceneName);
    else
        engine::SceneManager::LoadScene(sceneName);
}
