#pragma once
// The game wired into the application frame: the services start-up initialises (in their order),
// the hooks the platform bridge and the start-up scenes use to reach the stage, the profile and
// the screen manager, and every scene of the game registered by name. Install() once per
// application, before its first scene loads (the command line and the tests do).

class GameServices {
  public:
    /// Fills the application frame's hooks and registers the scenes.
    static void Install();
    /// Places the audio service with every clip labelled "Sound" (once).
    static void StartAudio();
};
