#pragma once
// Screens and popups by name: loaded from templates ("UIScreen/Scene/{name}",
// "UIScreen/Popup/{name}") on first use and kept, screens on a stack, open popups in order,
// sorting orders, and the back key routed to whatever is in front.

#include <map>
#include <string>
#include <vector>

#include "app/SceneService.h"
#include "engine/core/Weak.h"

class UIScreen;
namespace engine {
class GameObject;
}

class UIManager : public SceneService<UIManager> {
public:
    static constexpr const char* kObjectName = "UIManager";

    engine::GameObject* ShowScreen(const std::string& name, int extraValue = 0);
    engine::GameObject* ShowPopup(const std::string& name, int extraValue = 0, bool isSwap = false,
                                  bool isImplicit = false);
    UIScreen* FindPopup(const std::string& name) const;
    void ClosePopup();
    void ClosePopup(const std::string& popupName);
    void CloseAllPopup();
    UIScreen* PeekPopup() const;
    bool IsAlreadyPopup() const { return !_popupStack.empty(); }
    int MaxPopupOrder() const { return static_cast<int>(_popupStack.size()) + 5; }
    /// Gives the object's canvas (and its particle renderers) the sorting order, on the "UI" layer.
    void SetCanvasOrder(engine::GameObject* go, int order);
    void Clear();

private:
    UIScreen* load(const std::string& name, bool popup);

    std::map<std::string, engine::Weak<UIScreen>> _screenList;
    std::vector<engine::Weak<UIScreen>> _screenStack;
    std::vector<engine::Weak<UIScreen>> _popupStack;
    bool _isOnNotice = false;
};
