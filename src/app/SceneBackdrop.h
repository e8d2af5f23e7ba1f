#pragma once
// What every scene of the start-up shows and needs: a camera, the UI event system (forms and
// vendor panels take touches through it), and a plain backdrop with the game's title, so the
// screen is never an empty black while services start.

namespace engine {
class GameObject;
}

class SceneBackdrop {
  public:
    /// Builds the camera, the event system and the titled backdrop into the scene being built;
    /// returns the backdrop's canvas object.
    static engine::GameObject* Build();
};
