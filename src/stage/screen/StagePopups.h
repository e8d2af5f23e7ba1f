#pragma once
// The templates of the play scene's screen and popups: the stage screen, the result and fail
// popups, and the general popups the stage opens.

class StagePopups {
  public:
    static void Register();
};
