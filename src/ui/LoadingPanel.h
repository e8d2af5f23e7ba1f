#pragma once
// The loading panel of a popup: a blocking cover shown while a server request runs. It stays at
// least its minimum time (so it does not flicker) and goes away at its maximum time even when
// the request never answers; either way its action runs once when it goes. Counts real time in
// steps of a quarter second.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class LoadingPanel : public engine::Behaviour {
  public:
    static constexpr float kStep = 0.25f;
    /// The maximum of the short form of Show (the callers give no usable one).
    static constexpr float kDefaultMaxTime = 10.f;

    /// Shows the panel; it goes after `maxTime`, or at the first step after Hide once `minTime`
    /// has passed; then `action` runs.
    void Show(float minTime, float maxTime, std::function<void()> action = {});
    /// The short form: no minimum and the panel's own maximum (the time argument is not used).
    void Show(float maxTime, std::function<void()> action = {});
    /// Hides now when the minimum has passed, else when it passes.
    void Hide();
    /// Takes the panel away at once without running its action (its popup is closing).
    void Cancel();
    bool isActive() const { return m_isActive; }
    /// Seconds shown so far.
    float shownTime() const { return m_time; }
    /// The panel's own maximum for the short form of Show.
    float defaultMaxTime = kDefaultMaxTime;

    /// A panel covering `parent` (a dim cover with a spinner), hidden.
    static LoadingPanel* Build(engine::Transform* parent);

  private:
    engine::Routine run();
    void finish();

    engine::Weak<engine::GameObject> m_panel;
    engine::Coroutine m_routine;
    std::function<void()> m_action;
    float m_minTime = 0.f;
    float m_maxTime = 0.f;
    float m_time = 0.f;
    bool m_isActive = false;
    bool m_hideFlag = false;
};
