/*
 * Registers the builders of the online popups with the application's asset store, each under the
 * template address derived from its popup's kName.
 */
#include "online/OnlinePopups.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "online/AccountRemoveCancelPopup.h"
#include "online/AccountRemovePopup.h"
#include "online/RankingPopup.h"
#include "online/RankingRewardPopup.h"
#include "online/RenamePopup.h"
#include "ui/UIManager.h"

void OnlinePopups::Register() {
    auto& store = engine::Application::Get().assets();
    // The Build functions are handed over, not called, so no popup is created here.
    // Application::Get() is used without a null check, so the application has to exist first.
    store.RegisterTemplate(UIManager::TemplateAddress(RankingPopup::kName, true), RankingPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(RankingRewardPopup::kName, true),
                           RankingRewardPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(RenamePopup::kName, true), RenamePopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(AccountRemovePopup::kName, true),
                           AccountRemovePopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(AccountRemoveCancelPopup::kName, true),
                           AccountRemoveCancelPopup::Build);
}
