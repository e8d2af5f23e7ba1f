#include "stage/screen/StageFlow.h"

#include "app/Adapter.h"
#include "engine/core/SceneManager.h"

void StageFlow::ChangeScene(const std::string& sceneName, bool isShowAd) {
    // Through the bridge, which shows the interstitial first when one is due.
    if (Adapter* adapter = Adapter::Instance())
        adapter->ChangeScene(sceneName, isShowAd);
    else
        engine::SceneManager::LoadScene(sceneName);
}
