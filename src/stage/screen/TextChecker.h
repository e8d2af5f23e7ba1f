#pragma once
// The text checker: tours every screen of the game in each language and reads every label on
// it (LabelCheck): the stage screen with its four bottom-bar panels and its pause overlay, every
// popup the screen manager can open by name (the result popup cleared and failed), the loading
// scene, the terms agreement and the platform stand-ins' own screens. The language changes the
// way a player's choice does, through "04_Loading".
//
// Runs on an application whose game services are installed and whose start-up has not run;
// it runs the start-up itself (the forms answered by the FormAnswerer) and leaves the game in
// the last language checked. It plays in the data folder it is given: use a throwaway one.

#include <string>
#include <vector>

#include "ui/LabelCheck.h"
#include "ui/LocalizationType.h"

namespace engine {
class Application;
}

class TextChecker {
  public:
    struct Report {
        int languages = 0;
        /// Distinct labels (object paths) read in at least one language.
        int labels = 0;
        /// Label readings (a label read in sixteen languages counts sixteen times).
        int checks = 0;
        std::vector<std::string> screens;  ///< screens and popups read (once each)
        std::vector<LabelProblem> problems;
        /// Why the tour stopped early (the stage did not open, ...); empty when it went round.
        std::string failure;
        /// "texts: N labels in 16 languages checked, M problems" (a failed tour counts as one).
        std::string Summary() const;
        bool passed() const { return failure.empty() && problems.empty(); }
    };

    /// Tours `languages` (all sixteen by default).
    static Report Run(engine::Application& app, const std::vector<LocalizationType>& languages = {
                                                    kAllLanguages.begin(), kAllLanguages.end()});
};
