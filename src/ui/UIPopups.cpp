/*
 * Hands the asset store one build function per popup, keyed by the address that UIManager derives
 * from the popup's name. Nothing is built here. It has to run before the first ShowPopup of these
 * names, because UIManager::LoadFromResources refuses an address without a template.
 */
#include "ui/UIPopups.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "ui/BlindPopup.h"
#include "ui/BonusPopup.h"
#include "ui/HelpPopup.h"
#include "ui/InformationPopup.h"
#include "ui/LanguagePopup.h"
#include "ui/NoticePopup.h"
#include "ui/OptionPopup.h"
#include "ui/RewardPopup.h"
#include "ui/SelectBallPopup.h"
#include "ui/UIManager.h"

void UIPopups::Register() {
    auto& store = engine::Application::Get().assets();
    // The true argument selects the "UIScreen/Popup/" prefix; with false the template would sit
    // under "UIScreen/Scene/", where ShowPopup does not look.
    store.RegisterTemplate(UIManager::TemplateAddress(NoticePopup::kName, true), NoticePopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(RewardPopup::kName, true), RewardPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(OptionPopup::kName, true), OptionPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(BonusPopup::kName, true), BonusPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(LanguagePopup::kName, true), LanguagePopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(InformationPopup::kName, true),
                           InformationPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(HelpPopup::kName, true), HelpPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(BlindPopup::kName, true), BlindPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(SelectBallPopup::kName, true), SelectBallPopup::Build);
}
