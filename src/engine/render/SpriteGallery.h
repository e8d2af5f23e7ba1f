#pragma once
// The renderer's demo scene "gallery-sprites": sorting by layer, order and z, sliced and tiled
// sprites, flips, an animator and particle effects, on a 9:16 letterboxed camera. A place to
// check the renderer by eye (brickvolley --scene gallery-sprites, or its screenshot).

#include <string>

namespace engine {

class SpriteGallery {
  public:
    static constexpr const char* kSceneName = "gallery-sprites";
    /// Registers the scene with SceneManager (replacing an earlier registration).
    static void Register();
    /// Builds the scene's objects into the active scene.
    static void Build();
};

}  // namespace engine
