#pragma once
// The pause overlay over the stage, shown by the stage controller while play is paused (it is
// no popup of the screen manager: nothing opens it by name). While it shows, the sound effects
// that follow game time are paused; its continue and close buttons and the back key resume them
// and close it, and once it is hidden play resumes.

#include "engine/core/Weak.h"
#include "ui/UIScreen.h"

namespace engine {
class Button;
class GameObject;
class Transform;
}  // namespace engine

class PausePopup : public UIScreen {
  public:
    static constexpr const char* kName = "PausePanel";

    void ContinueBtnCallback();
    void ExitBtnCallback();
    /// Resumes (negative sound); handled.
    bool backkey() override;
    /// Hides the overlay.
    void close() override;
    void closeWithoutSound() override;

    engine::Button* continueButton() const { return m_continue.get(); }

    /// The overlay under `parent` (inactive until play pauses).
    static engine::GameObject* Build(engine::Transform* parent);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    engine::Weak<engine::Button> m_continue, m_exit;
};
