#include "ui/UIManager.h"

#include <algorithm>

#include "app/AddressableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "ui/UIScreen.h"

UIScreen* UIManager::load(const std::string& name, bool popup) {
    if (auto it = _screenList.find(name); it != _screenList.end())
        if (UIScreen* s = it->second.get()) return s;
    AddressableManager* am = AddressableManager::Instance();
    std::string address = std::string(popup ? "UIScreen/Popup/" : "UIScreen/Scene/") + name;
    engine::GameObject* parent = engine::GameObject::Find(popup ? "UIPopup" : "UIScreen");
    engine::GameObject* go = am && engine::Application::Get().assets().HasTemplate(address)
                                 ? am->Instantiate(address, parent ? parent->transform() : nullptr)
                                 : nullptr;
    UIScreen* screen = go ? go->GetComponent<UIScreen>() : nullptr;
    if (!screen) {
        engine::Log::Error("can not load UI '{0}'", name);
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    go->SetName(name);
    _screenList[name] = screen;
    return screen;
}

engine::GameObject* UIManager::ShowScreen(const std::string& name, int extraValue) {
    UIScreen* s = load(name, false);
    if (!s) return nullptr;
    _screenStack.emplace_back(s);
    s->gameObject()->SetActive(true);
    s->setExtraValue(extraValue);
    return s->gameObject();
}

engine::GameObject* UIManager::ShowPopup(const std::string& name, int extraValue, bool /*isSwap*/, bool isImplicit) {
    UIScreen* s = load(name, true);
    if (!s) return nullptr;
    _popupStack.erase(std::remove_if(_popupStack.begin(), _popupStack.end(),
                                     [s](const engine::Weak<UIScreen>& w) { return !w || w.get() == s; }),
                      _popupStack.end());
    _popupStack.emplace_back(s);
    if (isImplicit) _isOnNotice = true;
    s->gameObject()->SetActive(true);
    SetCanvasOrder(s->gameObject(), isImplicit ? 15 : static_cast<int>(_popupStack.size()) + 5);
    s->setExtraValue(extraValue);
    return s->gameObject();
}

UIScreen* UIManager::FindPopup(const std::string& name) const {
    auto it = _screenList.find(name);
    return it == _screenList.end() ? nullptr : it->second.get();
}

void UIManager::ClosePopup() {
    if (UIScreen* top = PeekPopup()) ClosePopup(top->gameObject()->name());
}

void UIManager::ClosePopup(const std::string& popupName) {
    UIScreen* top = PeekPopup();
    if (!top || top->gameObject()->name() != popupName) return;  // only the popup in front closes
    top->gameObject()->SetActive(false);
    _popupStack.erase(std::remove_if(_popupStack.begin(), _popupStack.end(),
                                     [top](const engine::Weak<UIScreen>& w) { return !w || w.get() == top; }),
                      _popupStack.end());
    if (top->isImpicit()) _isOnNotice = false;
}

void UIManager::CloseAllPopup() {
    std::vector<engine::Weak<UIScreen>> keep;
    for (auto& w : _popupStack) {
        UIScreen* s = w.get();
        if (!s) continue;
        if (s->isImpicit()) keep.push_back(w);
        else s->gameObject()->SetActive(false);
    }
    _popupStack = std::move(keep);
}

UIScreen* UIManager::PeekPopup() const {
    for (auto it = _popupStack.rbegin(); it != _popupStack.rend(); ++it)
        if (UIScreen* s = it->get(); s && _isOnNotice && s->isImpicit()) return s;
    for (auto it = _popupStack.rbegin(); it != _popupStack.rend(); ++it)
        if (UIScreen* s = it->get()) return s;
    return nullptr;
}

void UIManager::SetCanvasOrder(engine::GameObject* go, int order) {
    if (!go) return;
    if (auto* canvas = go->GetComponent<engine::Canvas>()) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingLayerName("UI");
        canvas->SetSortingOrder(order);
    }
    for (engine::ParticleSystem* p : go->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        p->SetSortingLayerName("UI");
        p->SetSortingOrder(order);
    }
}

void UIManager::Clear() {
    _screenList.clear();
    _screenStack.clear();
    _popupStack.clear();
    _isOnNotice = false;
}
