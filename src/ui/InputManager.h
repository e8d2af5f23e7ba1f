#pragma once
// Turns raw touches (and, without touches, mouse buttons 0 and 1) into normalised input events
// for the stage's aiming and the scroll lists, reports UI events with the name of the UI object
// under the pointer, forwards focus changes and polls the back key. Positions are divided by the
// screen size (0..1 from the bottom-left); phases are 0 began, 1 moved, 2 stationary, 3 ended,
// 4 cancelled. A pointer over UI gives the cancel event (4, 0, 0, 0, 0, 0) to the aiming.

#include <string>

#include "app/SceneService.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"

class InputManager : public SceneService<InputManager> {
  public:
    static constexpr const char* kObjectName = "InputManager";

    engine::Event<int, int, float, float, float, float> OnInputProgress;  // phase, id, x, y, dx, dy
    engine::Event<int, const std::string&, float, float> OnUIProgress;    // phase, targetName, x, y
    engine::Event<int> OnKeyProgress;
    engine::Event<bool> OnFocusEvent;
    engine::Event<bool> OnPauseEvent;

    float screenWidth = 720.f;
    float screenHeight = 1280.f;
    bool appPause = false;
    bool appFocus = true;

    /// Name of the first UI object under the pointer, or empty.
    std::string currentOverObjectName() const;

  protected:
    void Update() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

  private:
    void pointerEvents();
    void uiEvents();
    bool overUI(engine::Vector2 pixels) const;

    engine::Vector3 _preMousePosition{};
    engine::Vector2 _preTouchPosition{};
    bool _isClick = false;
};
