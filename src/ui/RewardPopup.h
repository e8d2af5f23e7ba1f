#pragma once
// The reward popup ("RewardPopup"): every grant of the game is shown here, one line (icon and
// amount) per reward. Callers open the popup and then add their lines; several grants in a row
// add to the same open popup. Closing (confirm, close button, back key) hides every line and
// the message, so the next opening starts empty.

#include <vector>

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
class Text;
class Transform;
}  // namespace engine
class RewardUnit;

class RewardPopup : public UIScreen {
  public:
    static constexpr const char* kName = "RewardPopup";

    /// Opens the popup (or finds it open) and adds one line; null when it cannot be opened.
    static RewardPopup* Show(int type, int number);

    /// Adds one line of `number` of reward `type` (a ball reward: `number` is the ball's ID). A
    /// number of 0 adds no visible line.
    void AddReward(int type, int number);
    /// Shows the message with the text `localizationIndex`.
    void SetText(int localizationIndex);

    /// Lines shown now.
    int shownLines() const;
    /// The message (empty while hidden).
    std::string message() const;
    engine::Button* confirmButton() const { return m_confirm.get(); }

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnDisable() override;

  private:
    void layout();

    engine::Weak<engine::RectTransform> m_card, m_list;
    engine::Weak<engine::Text> m_titleText;
    engine::Weak<engine::Button> m_confirm;
    std::vector<engine::Weak<RewardUnit>> m_lines;
};
