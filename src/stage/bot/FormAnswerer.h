#pragma once
// Answers the forms that start-up and adverts put in front of the player, through the real UI
// (a finger down and up on the button, as a player would), so headless runs, screenshots and the
// autoplay bot never stall: the terms agreement (agree to all, then confirm), the consent form
// (accept), the game services' sign-in panel (sign in), an interstitial advert (close), a rewarded advert
// (close once the reward is earned) and the cross-promotion page (close), and a notice that holds the stage
// before its first turn (an unreadable save, say). Each form is answered `settleFrames` after it appears.
// Kept across scenes; one per run.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Weak.h"

namespace engine {
class Button;
}

class FormAnswerer : public engine::Behaviour {
  public:
    static constexpr const char* kObjectName = "FormAnswerer";

    /// The answerer of this run, created on first use.
    static FormAnswerer* Install();
    static FormAnswerer* Existing();

    /// Finds the active, interactable button named `name` and gives its centre in screen pixels.
    /// False when there is none.
    static bool ButtonCentre(const std::string& name, engine::Vector2& pixels);
    /// Presses the button named `name` over the next two frames; false when there is none.
    static bool Press(const std::string& name);

    /// Frames a form stays on screen before it is answered.
    int settleFrames = 8;
    /// Forms answered in this run.
    int answered() const { return m_answered; }

  protected:
    void Update() override;

  private:
    /// The button to press now, or null.
    engine::Button* nextButton() const;

    engine::Weak<engine::Button> m_seen;
    int m_frames = 0;
    int m_answered = 0;
    bool m_fingerDown = false;
    engine::Vector2 m_at{};
};
