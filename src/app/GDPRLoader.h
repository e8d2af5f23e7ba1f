#pragma once
// The way on from a scene built with the older agreement screen: the consent wrapper's own
// consent scene, which loads "04_Loading" on agreement and quits the application on refusal.

class GDPRLoader {
  public:
    static constexpr const char* NextScene = "04_Loading";
    /// Clears the screen manager's bookkeeping, then shows the consent scene.
    static void ChangeScene();
};
