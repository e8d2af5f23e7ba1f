#pragma once
// A countdown label with time-out callbacks (the advert reward button): shows the time left to
// a goal of the corrected clock, and once the goal is reached raises OnTimeout on every step
// until the owner moves the goal or COUNT_TIMEOUT + 1 calls were made. Without the server time
// it shows "--:--:--" unless it may run on the device clock.

#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Weak.h"

namespace engine {
class Text;
}

class TimerUI : public engine::Behaviour {
  public:
    static constexpr const char* FORMAT_CONNECT_FAIL = "--:--:--";
    static constexpr int COUNT_TIMEOUT = 10;

    engine::Weak<engine::Text> m_timerText;
    engine::Event<> OnTimeout;

    /// Steps of `yieldType` real seconds towards `goalTime` (universal ticks); `timeoutCallback`
    /// joins OnTimeout; `isPermitLocal` lets it run without the server time.
    void Set(float yieldType, int64_t goalTime, std::function<void()> timeoutCallback, bool isPermitLocal);
    void Play();
    void Stop(bool active);
    void Unset(bool active);
    void Refresh(int64_t goalTime);
    bool isActive() const { return m_isActive; }
    int timeoutCount() const { return m_callTimeOutCount; }

  protected:
    void OnDisable() override;

  private:
    engine::Routine run();
    bool mayRun() const;
    void show(const char* s);

    float m_step = 1.f;
    int64_t m_goalTime = 0;
    bool m_isPermittedLocal = false;
    int m_callTimeOutCount = 0;
    bool m_isActive = true;
    engine::Coroutine m_routine;
};
