/*
 * Registers with the asset store the functions that build three popups and the ball slot, each
 * under the address by which it is looked up.
 */
#include "ui/MenuTemplates.h"

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "ui/BallArea.h"
#include "ui/BallSlot.h"
#include "ui/ShopPopup.h"
#include "ui/StageSelectPopup.h"
#include "ui/StorePopup.h"

void MenuTemplates::Register() {
    auto& store = engine::Application::Get().assets();
    store.RegisterTemplate(UIManager::TemplateAddress(StageSelectPopup::kName, true),
                           StageSelectPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(StorePopup::kName, true), StorePopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(ShopPopup::kName, true), ShopPopup::Build);
    // BallSlot::Build is wrapped because its result is not the game object itself; the popups'
    // Build functions are passed as they are.
    store.RegisterTemplate(BallArea::kSlotTemplate,
                           [](engine::Transform* parent) { return BallSlot::Build(parent)->gameObject(); });
}
