#pragma once
// The widget gallery scene "gallery": every UI widget, masks and fills, sprites sorted against a
// camera-space canvas, a particle burst, and one line of text in each of the game's sixteen
// languages. The place to check the toolkit by eye (brickvolley --scene gallery, or its
// screenshot).

namespace engine {

class Gallery {
  public:
    static constexpr const char* kSceneName = "gallery";
    /// Registers the scene with SceneManager (replacing an earlier registration).
    static void Register();
    /// Builds the scene's objects into the active scene.
    static void Build();
};

}  // namespace engine
