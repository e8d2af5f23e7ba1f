#pragma once
// Registers the templates of the menu popups (the stage list, the ball store) under the names the
// screen manager opens them by, so UIManager::ShowPopup("StageSelectPopup") finds them.

namespace MenuTemplates {
/// Once per scene build; registering again replaces the builders.
void Register();
}  // namespace MenuTemplates
