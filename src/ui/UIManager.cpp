/*
 * Keeps the screens and popups of the running scene in three weak containers: a name map for
 * reuse, a stack of screens and a stack of open popups. Showing looks in the map first, and only a
 * missing or dead entry is instantiated from its template; both paths then push onto a stack.
 * Closing hides the object and pops it, leaving the map entry for the next show. The notice flag
 * overrides stack order for closing, peeking and the back key. All of this is dropped whenever a
 * scene loads.
 */
#include "ui/UIManager.h"

#include <algorithm>

#include "app/Adapter.h"
#include "app/AddressableManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/UIScreen.h"

void UIManager::Awake() {
    // The subscription is tagged with this, which lets OnDestroy remove it; the lambda captures
    // the manager and must not outlive it.
    engine::SceneManager::sceneLoaded().Add(
        [this](const std::string&) {
            sendAdvert(false);
            Clear();
        },
        this);
}

void UIManager::OnDestroy() {
    // With no current application the event is not touched, so teardown in that state goes
    // straight to the base class.
    if (engine::Application::Current()) engine::SceneManager::sceneLoaded().RemoveAll(this);
    SceneService::OnDestroy();
}

void UIManager::sendAdvert(bool showBanner) {
    if (Adapter* adapter = Adapter::Instance())
        adapter->Send(showBanner ? MESSAGE::AD_BANNER_SHOW : MESSAGE::AD_BANNER_HIDE);
}

UIScreen* UIManager::topScreen() const {
    // Walks from the newest entry down and skips weak entries whose screen has been destroyed, so
    // the result can lie below the last element.
    for (auto it = _screenStack.rbegin(); it != _screenStack.rend(); ++it)
        if (UIScreen* s = it->get()) return s;
    return nullptr;
}

std::string UIManager::TemplateAddress(const std::string& name, bool isPopup) {
    return std::string(isPopup ? "UIScreen/Popup/" : "UIScreen/Scene/") + name;
}

bool UIManager::HasTemplate(const std::string& name, bool isPopup) const {
    // A name whose screen was destroyed still has a map entry, but its weak reference tests false
    // and the answer then depends on the template.
    if (auto it = _screenList.find(name); it != _screenList.end() && it->second) return true;
    engine::Application* app = engine::Application::Current();
    return app && app->assets().HasTemplate(TemplateAddress(name, isPopup));
}

UIScreen* UIManager::LoadFromResources(const std::string& name, int extraValue, bool isPopup,
                                       bool isImplicit) {
    std::string address = TemplateAddress(name, isPopup);
    AddressableManager* am = AddressableManager::Instance();
    auto& store = engine::Application::Get().assets();
    if (!am || !store.HasTemplate(address)) {
        engine::Log::Error("can not load UI '{0}'", name);
        return nullptr;
    }
    // The implicit flag is tested first: an implicit popup goes under "UIImplicit" even though
    // isPopup is also true. If the parent object is not found, the popup is instantiated with no
    // parent.
    const char* parentName = isImplicit ? "UIImplicit" : isPopup ? "UIPopup" : "UIScreen";
    engine::GameObject* parent = engine::GameObject::Find(parentName);
    engine::GameObject* go = am->Instantiate(address, parent ? parent->transform() : nullptr);
    UIScreen* screen = go ? go->GetComponent<UIScreen>() : nullptr;
    if (!screen) {
        engine::Log::Error("can not load UI '{0}'", name);
        // An instance without a UIScreen cannot be tracked or closed by name, so it is destroyed
        // rather than left in the scene.
        if (go) engine::Object::Destroy(go);
        return nullptr;
    }
    // ShowPopup and ClosePopup(name) compare the object's name with the requested one, so it must
    // be exactly the map key.
    go->SetName(name);
    go->transform()->SetLocalScale({1, 1, 1});
    if (auto* rt = dynamic_cast<engine::RectTransform*>(go->transform())) {
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        rt->SetAnchoredPosition({0, 0});
    }
    screen->setExtraValue(extraValue);
    go->transform()->SetAsLastSibling();
    // Assignment, not insertion: it replaces an entry left by a destroyed screen of the same name.
    _screenList[name] = screen;
    if (isPopup)
        _popupStack.emplace_back(screen);
    else
        _screenStack.emplace_back(screen);
    return screen;
}

UIScreen* UIManager::activateScreen(const std::string& name, int extraValue) {
    if (auto it = _screenList.find(name); it != _screenList.end() && it->second) {
        UIScreen* s = it->second.get();
        s->gameObject()->SetActive(true);
        _screenStack.emplace_back(s);
        return s;
    }
    return LoadFromResources(name, extraValue, false, false);
}

engine::GameObject* UIManager::ShowScreen(const std::string& name, int extraValue) {
    // The covered screen is only hidden and keeps its place in the stack, so CloseScene can bring
    // it back.
    if (UIScreen* top = topScreen()) top->gameObject()->SetActive(false);
    UIScreen* s = activateScreen(name, extraValue);
    if (!s) return nullptr;
    if (auto* rt = dynamic_cast<engine::RectTransform*>(s->transform())) rt->SetAnchoredPosition({0, 0});
    return s->gameObject();
}

engine::GameObject* UIManager::SwitchScreen(const std::string& name, int extraValue) {
    if (UIScreen* top = topScreen()) {
        top->gameObject()->SetActive(false);
        _screenStack.pop_back();
    }
    UIScreen* s = activateScreen(name, extraValue);
    return s ? s->gameObject() : nullptr;
}

engine::GameObject* UIManager::ShowPopup(const std::string& name, int extraValue, bool isSwap,
                                         bool isImplicit) {
    if (!_popupStack.empty()) {
        UIScreen* top = _popupStack.back().get();
        // Asking for the popup already in front only hands it the new value; a second stack entry
        // would need a second close.
        if (top && top->gameObject()->name() == name) {
            top->setExtraValue(extraValue);
            return top->gameObject();
        }
        if (isSwap && top) top->gameObject()->SetActive(false);
    }
    UIScreen* s = nullptr;
    if (auto it = _screenList.find(name); it != _screenList.end() && it->second) {
        s = it->second.get();
        s->gameObject()->SetActive(true);
        s->setExtraValue(extraValue);
        _popupStack.emplace_back(s);
        // A reused popup may sit behind siblings opened since, so it moves to the end as a fresh
        // one does.
        s->transform()->SetAsLastSibling();
    } else {
        s = LoadFromResources(name, extraValue, true, isImplicit);
    }
    if (!s) return nullptr;
    // Runs after the push, so the size already counts this popup: the first gets 1 + 5 = 6, the
    // second 7.
    if (s->GetComponent<engine::Canvas>())
        SetCanvasOrder(s->gameObject(), isImplicit ? 15 : static_cast<int>(_popupStack.size()) + 5);
    if (isImplicit) _isOnNotice = true;
    sendAdvert(false);
    return s->gameObject();
}

void UIManager::SwitchPopupUpper(const std::string& name) {
    if (_popupStack.empty()) return;
    UIScreen* s = FindPopup(name);
    if (!s) return;
    // The map also holds closed popups, so being found by name does not prove the popup is open;
    // only the stack does.
    bool open =
        std::any_of(_popupStack.begin(), _popupStack.end(), [s](const auto& w) { return w.get() == s; });
    if (!open) return;
    if (auto* canvas = s->GetComponent<engine::Canvas>())
        canvas->SetSortingOrder(static_cast<int>(_popupStack.size()) + 1);
}

UIScreen* UIManager::FindPopup(const std::string& name) const {
    auto it = _screenList.find(name);
    return it == _screenList.end() ? nullptr : it->second.get();
}

void UIManager::RegistScreen(const std::string& screenName, UIScreen* screen) {
    // The first registration of a name wins. A later call neither replaces the map entry nor
    // pushes the screen twice.
    if (!screen || _screenList.count(screenName)) return;
    _screenList[screenName] = screen;
    _screenStack.emplace_back(screen);
}

void UIManager::CloseScene() {
    if (_screenStack.empty()) return;
    if (UIScreen* top = _screenStack.back().get()) top->gameObject()->SetActive(false);
    _screenStack.pop_back();
    if (UIScreen* next = topScreen()) next->gameObject()->SetActive(true);
}

UIScreen* UIManager::noticePopup() const {
    return FindPopup(UIScreens::POPUP_NOTICE);
}

void UIManager::removeFromPopups(UIScreen* s) {
    // Entries whose popup was destroyed are swept out in the same pass.
    _popupStack.erase(std::remove_if(_popupStack.begin(), _popupStack.end(),
                                     [s](const engine::Weak<UIScreen>& w) { return !w || w.get() == s; }),
                      _popupStack.end());
}

void UIManager::ClosePopup() {
    if (_popupStack.empty()) return;
    // The notice need not be the last entry, so it is taken out by identity; otherwise the last
    // entry is popped.
    UIScreen* front = _isOnNotice ? noticePopup() : nullptr;
    if (front) {
        removeFromPopups(front);
    } else {
        front = _popupStack.back().get();
        _popupStack.pop_back();
    }
    if (front) front->gameObject()->SetActive(false);
    _isOnNotice = false;
    if (_popupStack.empty()) {
        // The banner returns only when the last popup closes in this scene; ShowPopup hid it.
        if (engine::SceneManager::GetActiveSceneName() == "02_Game") sendAdvert(true);
    } else if (UIScreen* last = _popupStack.back().get()) {
        last->gameObject()->SetActive(true);  // undo an isSwap hide
    }
}

void UIManager::ClosePopup(const std::string& popupName) {
    if (_popupStack.empty()) return;
    // While the notice is up, a request to close any other popup is ignored.
    if (_isOnNotice) {
        if (popupName != UIScreens::POPUP_NOTICE) return;
    } else {
        UIScreen* last = _popupStack.back().get();
        if (!last || last->gameObject()->name() != popupName) return;
    }
    ClosePopup();
}

void UIManager::CloseAllPopup() {
    while (!_popupStack.empty()) {
        UIScreen* s = _popupStack.back().get();
        _popupStack.pop_back();
        // Implicit popups leave the stack too but stay visible.
        if (s && !s->isImpicit()) s->gameObject()->SetActive(false);
    }
}

UIScreen* UIManager::PeekPopup() const {
    if (_popupStack.empty()) return nullptr;
    if (_isOnNotice)
        if (UIScreen* n = noticePopup()) return n;
    return _popupStack.back().get();
}

void UIManager::OnBackKey() {
    if (_isOnNotice)
        if (UIScreen* n = noticePopup()) {
            // The notice swallows the key whatever backkey returns. An ordinary popup that returns
            // false lets the key fall through to the top screen.
            n->backkey();
            return;
        }
    if (!_popupStack.empty())
        if (UIScreen* last = _popupStack.back().get(); last && last->backkey()) return;
    if (UIScreen* top = topScreen()) top->backkey();
}

void UIManager::ChangeScene(const std::string& sceneName) {
    // Forgets the old scene's screens before the load starts; the sceneLoaded handler clears again
    // once the new scene is in.
    Clear();
    engine::SceneManager::LoadScene(sceneName);
}

void UIManager::Clear() {
    _screenList.clear();
    _screenStack.clear();
    _popupStack.clear();
    _isOnNotice = false;
}

void UIManager::SetCanvasOrder(engine::GameObject* go, int order) {
    if (!go) return;
    if (auto* canvas = go->GetComponent<engine::Canvas>()) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingLayerName("UI");
        canvas->SetSortingOrder(order);
    }
    // Particle systems carry their own sorting, so they take the canvas's layer and order to draw
    // along with it.
    for (engine::ParticleSystem* p : go->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        p->SetSortingLayerName("UI");
        p->SetSortingOrder(order);
    }
}
