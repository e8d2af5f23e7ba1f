#pragma once
// The look of the stage screen "InGameScene_renew", built from the UI skin on a canvas drawn by
// the main camera, so it letterboxes with the field; nothing of it lies over the playfield,
// where a touch must reach the aiming.
//
//   top bar     stage and score; options and pause; the progress bar with its three stars; the
//               gift, ranking and store buttons; the lines left, the turn score and the turn
//   bottom bar  the four panels of InGameScene (items and switches / recall and fast-forward /
//               the aim hint / the joystick slider)
//   overlay     the pause popup the stage controller shows while paused
//
// Keys: Space recalls the volley like the recall button; Escape comes here as the back key.

#include <string>

#include "engine/core/Weak.h"
#include "stage/screen/InGameScene.h"

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

class InGameSceneView : public InGameScene {
  public:
    static constexpr const char* kDownButtonName = "DownButton";
    static constexpr const char* kPauseButtonName = "PauseButton";
    static constexpr const char* kPausePanelName = "PausePanel";
    /// The joystick's cancel button: the stage cancels an aim dragged onto it.
    static constexpr const char* kCancelButtonName = "CancelImage";

    /// The screen's template: its object (named "InGameScene_renew") under `parent`.
    static engine::GameObject* Build(engine::Transform* parent);

    std::string turnLabel() const;
    bool downButtonInteractable() const { return downButtonActive(); }
    /// The stock shown on item slot `type`.
    std::string itemLabel(int type) const;

  protected:
    void Start() override;
    void Update() override;
    void refresh() override;

  private:
    void buildTopBar();
    void buildBottomBar();
    void bindPausePanel();

    engine::Weak<engine::Text> m_turn, m_hint;
    std::array<engine::Weak<engine::Text>, 4> m_itemCounts;
    int m_shownTurn = -1;
    int m_shownDown = -1;
};
