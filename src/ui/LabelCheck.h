#pragma once
// Reads every label on screen the way a player in each language would, and notes what would
// look broken: a text the tables lack in this language, a character no font can draw (a box),
// a label that spills out of its rect even at its smallest best-fit size, and a label drawn
// smaller than a phone player can comfortably read. Used by the text checker that tours every
// screen and popup in all sixteen languages (brickvolley --check-texts and the tests).

#include <set>
#include <string>
#include <vector>

#include "ui/LocalizationType.h"

namespace engine {
class Text;
}

/// One thing wrong with one label in one language.
struct LabelProblem {
    enum class Kind { MissingText, MissingGlyph, Overflow, TooSmall };
    Kind kind = Kind::MissingText;
    std::string screen;  ///< the screen or popup being looked at
    std::string label;   ///< the label's object path ("OptionPopup/Card/Title")
    LocalizationType language = LocalizationType::en;
    std::string detail;  ///< by how much, or which text
    /// One line for a person: "th OptionPopup: OptionPopup/Card/Title overflows by 12 x 0 px (...)".
    std::string Describe() const;
};

class LabelCheck {
  public:
    /// Smallest legible glyph size, in pixels of a 720 x 1280 screen (canvas units of the
    /// reference resolution): about 9 sp on a 320 dpi phone, the smallest size the game's
    /// secondary lines are drawn at.
    static constexpr int kLegibleFloorPixels = 18;
    /// How far a text may reach past its rect before it counts as spilling out (pixels of the
    /// 720 x 1280 screen; the image of a text is rounded to whole pixels).
    static constexpr float kOverflowTolerancePixels = 1.f;

    /// Starts a screen: lookups that find no text from now on are charged to it.
    void Begin(const std::string& screen, LocalizationType language);
    /// Checks every label shown now (active, enabled, not transparent, with text) and records
    /// the problems, including the lookups without a text since Begin.
    void CheckShown();
    /// Checks one label (public for the tests).
    void CheckLabel(engine::Text* label);

    const std::vector<LabelProblem>& problems() const { return m_problems; }
    /// Label readings made (a label read in two languages or under two popups counts twice).
    int checks() const { return m_checks; }
    /// Distinct labels (object paths) checked in at least one language; a label that shows
    /// under several popups counts once, and so does a problem of it in one language.
    int labels() const { return static_cast<int>(m_labels.size()); }

    /// The label's object path from its root.
    static std::string PathOf(const engine::Text* label);

  private:
    void add(LabelProblem::Kind kind, const std::string& label, std::string detail);

    std::string m_screen;
    LocalizationType m_language = LocalizationType::en;
    std::vector<LabelProblem> m_problems;
    std::set<std::string> m_labels;
    int m_checks = 0;
};
