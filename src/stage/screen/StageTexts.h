#pragma once
// The stage screen's words in the player's language. Each call also gives `label`, when passed,
// the language's font.

#include <string>

namespace engine {
class Text;
}

class StageTexts {
  public:
    /// Places the language service when no earlier scene did (the play scene opened directly)
    /// and loads its tables.
    static void EnsureLocalization();
    static std::string Turn(int turn, engine::Text* label = nullptr);
    static std::string AimHint(engine::Text* label = nullptr);
};
