#pragma once
// Screens and popups by name. Each is loaded from its template ("UIScreen/Scene/{name}" or
// "UIScreen/Popup/{name}") on first use and kept for reuse in the scene; screens stack, open
// popups are kept in order (last = front), popups sort on the "UI" layer at 6, 7, 8, ... in
// opening order and a notice ("NoticePopup", opened implicit) at 15. The notice always comes
// first for closing and for the back key.

#include <map>
#include <string>
#include <vector>

#include "app/SceneService.h"
#include "engine/core/Weak.h"

class UIScreen;
namespace engine {
class GameObject;
}

struct UIScreens {
    static constexpr const char* SCREEN_INGAME = "InGameScene_renew";
    static constexpr const char* POPUP_CLEAR_NORMAL = "GameResult";
    static constexpr const char* POPUP_FAIL = "FailPopup";
    static constexpr const char* POPUP_STORE = "StorePopup_Renew";
    static constexpr const char* POPUP_PREVIEW_REWARD = "PreviewRewardPopup";
    static constexpr const char* POPUP_REWARD = "RewardPopup";
    static constexpr const char* POPUP_STAGE_SELETE = "StageSelectPopup";
    static constexpr const char* POPUP_OPTION = "OptionPopup";
    static constexpr const char* POPUP_NOTICE = "NoticePopup";
    static constexpr const char* POPUP_LANGUAGE = "LanguagePopup";
    static constexpr const char* POPUP_BONUS = "BonusPopup";
    static constexpr const char* POPUP_INFO = "InformationPopup";
    static constexpr const char* POPUP_ACCOUNT_REMOVE = "AccountRemovePopup";
    static constexpr const char* POPUP_ACCOUNT_REMOVE_CANCEL = "AccountRemoveCancelPopup";
    static constexpr const char* POPUP_RANKING = "RankingPopup";
    static constexpr const char* POPUP_RANKING_REWARD = "RankingRewardPopup";
    static constexpr const char* POPUP_RENAME = "RenamePopup";
    static constexpr const char* POPUP_HELP = "HelpPopup";
};

class UIManager : public SceneService<UIManager> {
  public:
    static constexpr const char* kObjectName = "UIManager";

    engine::GameObject* ShowScreen(const std::string& name, int extraValue = 0);
    engine::GameObject* SwitchScreen(const std::string& name, int extraValue = 0);
    engine::GameObject* ShowPopup(const std::string& name, int extraValue = 0, bool isSwap = false,
                                  bool isImplicit = false);
    void SwitchPopupUpper(const std::string& name);
    UIScreen* FindPopup(const std::string& name) const;
    /// Whether the screen or popup `name` can be shown: loaded in this scene, or its template
    /// registered.
    bool HasTemplate(const std::string& name, bool isPopup) const;
    /// The template address of a screen or popup.
    static std::string TemplateAddress(const std::string& name, bool isPopup);
    void RegistScreen(const std::string& screenName, UIScreen* screen);
    void CloseScene();
    void ClosePopup();
    /// Closes the named popup only when it is the one in front.
    void ClosePopup(const std::string& popupName);
    void CloseAllPopup();
    UIScreen* PeekPopup() const;
    bool IsAlreadyPopup() const { return !_popupStack.empty(); }
    void OnBackKey();
    void ChangeScene(const std::string& sceneName);
    void Clear();
    int MaxPopupOrder() const { return static_cast<int>(_popupStack.size()) + 5; }
    bool isOnNotice() const { return _isOnNotice; }
    int openPopupCount() const { return static_cast<int>(_popupStack.size()); }
    UIScreen* topScreen() const;

    /// Gives the object's canvas (own sorting, layer "UI") and its particle renderers `order`.
    void SetCanvasOrder(engine::GameObject* go, int order);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    /// Shows a loaded screen again and pushes it, or loads it.
    UIScreen* activateScreen(const std::string& name, int extraValue);
    UIScreen* LoadFromResources(const std::string& name, int extraValue, bool isPopup, bool isImplicit);
    UIScreen* noticePopup() const;
    void removeFromPopups(UIScreen* s);
    void sendAdvert(bool showBanner);

    std::map<std::string, engine::Weak<UIScreen>> _screenList;
    std::vector<engine::Weak<UIScreen>> _screenStack;
    std::vector<engine::Weak<UIScreen>> _popupStack;
    bool _isOnNotice = false;
};
