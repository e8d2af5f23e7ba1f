#pragma once
// A countdown label to a fixed moment of the corrected clock (the gift popup's timers):
// "hh:mm:ss" above an hour, "mm:ss" below, "--:--:--" while the clock is not connected or once
// the time is up; then its action runs once. Steps one second of real time.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"

namespace engine {
class Text;
}

class UITimer : public engine::Behaviour {
  public:
    static constexpr const char* FORMAT_CONNECT_FAIL = "--:--:--";

    engine::Weak<engine::Text> m_text;

    /// Counts down to `ticks` (100-nanosecond ticks since 0001-01-01, universal time); `action`
    /// runs when it is up.
    void Setting(int64_t ticks, std::function<void()> action);
    /// Stops, forgets the target and the action, shows "--:--:--".
    void Stop(const std::string& str = FORMAT_CONNECT_FAIL);
    bool isActive() const { return m_isActive; }
    std::string shown() const;

    /// "hh:mm:ss" for more than an hour, else "mm:ss".
    static std::string Format(int64_t secondsLeft);
    /// Universal ticks of a Unix second.
    static int64_t TicksOf(int64_t unixSeconds);

  protected:
    void OnDisable() override;

  private:
    engine::Routine run();
    void show(const std::string& s);

    int64_t m_targetTicks = 0;
    std::function<void()> m_action;
    bool m_isActive = false;
    engine::Coroutine m_routine;
};
