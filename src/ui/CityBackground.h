#pragma once
// The stage flow's background canvas: the animated city under the popups of the play scene
// (GameScene::activeUIBackground switches it on just below the popup that opens). A canvas of
// its own, drawn by the main camera on the "UI" layer, holding the sky and two drifting layers of
// buildings (MainBackground_UI) whose colours follow the local time of day.

namespace engine {
class GameObject;
}

namespace CityBackground {
/// Builds the canvas (inactive) and returns its object.
engine::GameObject* Build();
}  // namespace CityBackground
