/*
 * Gives the asset store a builder under each address the screen manager looks up, then lets
 * UIPopups add the general popups. TemplateAddress takes false for the stage screen and true for
 * the result and fail popups.
 */
#include "stage/screen/StagePopups.h"

#include "engine/assets/AssetStore.h"
#include "engine/core/Application.h"
#include "stage/screen/FailPopup.h"
#include "stage/screen/InGameScene.h"
#include "stage/screen/InGameSceneView.h"
#include "stage/screen/ResultPopup.h"
#include "ui/UIManager.h"
#include "ui/UIPopups.h"

void StagePopups::Register() {
    auto& store = engine::Application::Get().assets();
    store.RegisterTemplate(UIManager::TemplateAddress(InGameScene::kName, false), InGameSceneView::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(ResultPopup::kName, true), ResultPopup::Build);
    store.RegisterTemplate(UIManager::TemplateAddress(FailPopup::kName, true), FailPopup::Build);
    UIPopups::Register();
}
