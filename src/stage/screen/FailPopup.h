#pragma once
// The fail popup ("FailPopup"), opened by the stage flow when a block crossed the bottom line:
// it offers to continue for rubies (the cost rises with each continue of the stage; the
// continue clears the bottom rows), or to give up, which opens the result popup in its failed
// form. A continue the player cannot pay does nothing and leaves the stage failed.

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class FailPopup : public UIScreen {
  public:
    static constexpr const char* kName = "FailPopup";
    /// "Clear the bottom line and continue?", by the rows it clears (a plural text).
    static constexpr int kMainText = 3002;

    /// Rubies the next continue of the open stage costs.
    int cost() const { return m_cost; }
    /// Rows the next continue clears.
    int rows() const { return m_rows; }
    std::string message() const;
    std::string costLabel() const;
    engine::Button* continueButton() const { return m_continueButton.get(); }
    engine::Button* exitButton() const { return m_exitButton.get(); }

    void ContinueBtnCallback();
    void ExitBtnCallback();
    bool backkey() override;

    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;

  private:
    engine::Weak<engine::Text> m_mainText, m_costText, m_rubyText;
    engine::Weak<engine::Image> m_icon;
    engine::Weak<engine::Button> m_continueButton, m_exitButton;
    int m_cost = 0;
    int m_rows = 1;
};
