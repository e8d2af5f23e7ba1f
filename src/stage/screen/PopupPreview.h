#pragma once
// Opens a popup by its name over the open stage for a picture of it (the command line's
// --popup): the result popup cleared with a chosen number of stars or failed, the fail popup, a
// reward popup with sample lines, the leave-the-game notice, or any other popup by name (a notice
// "coming soon" for one this build does not have).

#include <string>

namespace engine {
class Application;
}

class PopupPreview {
  public:
    /// `stars` 1..3 for a cleared result, 0 for the failed one, below 0 for the stage's own
    /// state. False (with a log line) when there is no open stage.
    static bool Open(const std::string& name, int stars);

    /// The stand-in panels' names for OpenPanel that a player answers, in the order a tour
    /// shows them; the banner views ("banner", "mrec") stay until hidden.
    static constexpr const char* kPanels[] = {"interstitial", "rewarded", "consent", "more"};
    static constexpr const char* kBannerViews[] = {"banner", "mrec"};
    /// Opens a platform stand-in's own screen ("interstitial", "rewarded", "consent", "more",
    /// "banner", "mrec") and runs `frames` frames; nobody answers it (the form answerer is
    /// switched off). False (with a log line) for another name or when no advert loads.
    static bool OpenPanel(engine::Application& app, const std::string& panel, int frames);
};
