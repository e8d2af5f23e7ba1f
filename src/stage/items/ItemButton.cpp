/*
 * Keeps one item's button in step with the user's stock and turns clicks into item uses. While the
 * button is enabled it listens to the user's change event for its item type, and each event goes
 * through ShowStock, which sets ruby, bar colour and text together. A click goes straight to
 * GameScene with the item type and the two mode flags; the stock is not changed here.
 */
#include "stage/items/ItemButton.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"

std::string ItemButton::StockText(int stock, Item::Type type) {
    if (stock <= 0) return std::to_string(Item::GetCost(type));
    if (stock >= kManyItems) return "99+";
    return std::to_string(stock);
}

void ItemButton::Awake() {
    if (engine::Button* b = button.get()) b->onClick.Add([this] { OnEvent(); }, this);
}

void ItemButton::OnEnable() {
    UserManager* user = UserManager::Instance();
    if (!user) return;
    auto index = static_cast<size_t>(type);
    if (index < user->OnItemsChanged.size())
        user->OnItemsChanged[index].Add([this](int stock) { ShowStock(stock); }, this);
    // Shown once directly, since the stock may have changed while the button was disabled and not
    // listening.
    ShowStock(user->GetItem(static_cast<int>(type)));
}

void ItemButton::OnDisable() {
    UserManager* user = UserManager::Instance();
    if (!user) return;
    auto index = static_cast<size_t>(type);
    // Removes by the owner given to Add. Without this, enabling the button again would add a
    // second listener.
    if (index < user->OnItemsChanged.size()) user->OnItemsChanged[index].RemoveAll(this);
}

void ItemButton::ShowStock(int stock) {
    const bool none = stock <= 0;
    if (engine::Image* ruby = rubyImage.get()) ruby->gameObject()->SetActive(none);
    if (engine::Image* bar = textBarImage.get()) bar->color = textBarColors[none ? 1 : 0];
    if (engine::Text* t = text.get()) t->text = StockText(stock, type);
}

void ItemButton::changeSprite(bool isActive) {
    // With a single picture there is nothing to switch, and front() on an empty list is undefined.
    if (iconSprites.size() < 2) return;
    if (engine::Image* i = icon.get()) i->sprite = isActive ? iconSprites.front() : iconSprites.back();
}

void ItemButton::SetInteractable(bool isActive) {
    if (engine::Button* b = button.get()) b->SetInteractable(isActive);
    changeSprite(isActive);
}

bool ItemButton::interactable() const {
    engine::Button* b = button.get();
    return b && b->interactable();
}

void ItemButton::OnEvent() {
    if (GameScene* g = GameScene::Instance()) g->useItem(type, isIdle, isTutorial);
}
