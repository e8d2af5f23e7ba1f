#pragma once
// The stage flow's background canvas: the animated city under the popups of the play scene
// (GameScene::activeUIBackground switches it on just below the popup that opens). A canvas of
// its own, drawn by the main camera on the "UI" layer, holding the sky and two drifting layers of
// buildings whose colours follow the local time of day.
//
// The city comes in three builds that look alike: raw images scrolling their repeating textures
// (MainBackground_Raw, the default: two quads a layer, all on screen), moving image panels
// (MainBackground_UI) or sprite renderers scrolling their textures (MainBackground). The setting
// "cityBackground" ("raw", "ui", "sprite") chooses; an unknown value is logged and the default
// stands.

#include <string_view>

namespace engine {
class GameObject;
}

namespace CityBackground {
enum class Kind { UI, Raw, Sprite };
/// The setting's name and the kind it chooses.
inline constexpr const char* kSetting = "cityBackground";
Kind ConfiguredKind();
/// The kind a setting value names (empty or unknown: the default, unknown with a log line).
Kind KindOf(std::string_view value);
/// Builds the canvas (inactive) with the configured city and returns its object.
engine::GameObject* Build();
/// Builds the canvas (inactive) with the city of `kind`.
engine::GameObject* Build(Kind kind);

/// The scene "city": a camera and the configured city on its own, at the local hour (a look at
/// the backgrounds without the stage and its popups).
inline constexpr const char* kSceneName = "city";
void RegisterScene();
}  // namespace CityBackground
