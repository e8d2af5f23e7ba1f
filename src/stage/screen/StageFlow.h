#pragma once
// Leaving the play scene from its popups (next, retry, the option popup's retry): the scene
// change every game screen goes through (Adapter::ChangeScene), with the interstitial advert
// when one is due.

#include <string>

class StageFlow {
  public:
    /// Changes to `sceneName`; `isShowAd` asks for an interstitial advert first.
    static void ChangeScene(const std::string& sceneName, bool isShowAd);
};
