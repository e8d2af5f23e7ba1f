#pragma once
// Opens a popup by its name over the open stage for a picture of it (the command line's
// --popup): the result popup cleared with a chosen number of stars or failed, the fail popup, a
// reward popup with sample lines, the leave-the-game notice, or any other popup by name (a notice
// "coming soon" for one this build does not have).

#include <string>

class PopupPreview {
  public:
    /// `stars` 1..3 for a cleared result, 0 for the failed one, below 0 for the stage's own
    /// state. False (with a log line) when there is no open stage.
    static bool Open(const std::string& name, int stars);
};
