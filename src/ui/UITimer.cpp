/*
 * Runs a countdown as a coroutine that steps once a second and writes its state into a label.
 * Setting() stores the target and the action and starts run(), which takes the remaining seconds
 * from the clock once and then counts by itself. Stop(), also called on disabling, discards both,
 * so counting again needs a new Setting().
 */
#include "ui/UITimer.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "profile/Helper.h"
#include "profile/TimeManager.h"

int64_t UITimer::TicksOf(int64_t unixSeconds) {
    return Helper::kUnixEpochTicks + unixSeconds * Helper::kTicksPerSecond;
}

std::string UITimer::Format(int64_t s) {
    if (s < 0) s = 0;
    char text[32];
    // Exactly 3600 still takes the short form, "60:00"; 3601 gives "01:00:01".
    if (s > 3600)
        std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(text, sizeof text, "%02lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    return text;
}

void UITimer::Setting(int64_t ticks, std::function<void()> action) {
    // Ends the previous countdown first, so two never write to the label in turn.
    StopCoroutine(m_routine);
    m_targetTicks = ticks;
    m_action = std::move(action);
    m_isActive = true;
    if (gameObject()->activeInHierarchy()) m_routine = StartCoroutine(run());
}

engine::Routine UITimer::run() {
    auto nowSeconds = [] {
        TimeManager* clock = TimeManager::Instance();
        return clock ? Helper::ToTimeStamp(clock->CurrentDate()) : 0;
    };
    int64_t remaining = (m_targetTicks - TicksOf(nowSeconds())) / Helper::kTicksPerSecond;
    bool over = false;
    while (true) {
        if (!m_isActive || over) {
            m_isActive = false;
            // Moved out before the call, so the member is already empty while the action runs.
            auto action = std::move(m_action);
            m_action = {};
            if (action) action();
            co_return;
        }
        TimeManager* clock = TimeManager::Instance();
        if (!clock || !clock->IsConnected()) {
            show(FORMAT_CONNECT_FAIL);
        } else if (remaining < 0) {
            show(FORMAT_CONNECT_FAIL);
            over = true;  // the action runs once, at the next step
        } else {
            // With 2 seconds left the label steps through 00:02, 00:01, 00:00 and the dashes; the
            // action follows one step later, about four seconds after the start.
            show(Format(remaining));
            --remaining;
        }
        co_await engine::WaitForSecondsRealtime(1.f);
    }
}

void UITimer::Stop(const std::string& str) {
    StopCoroutine(m_routine);
    m_routine = {};
    m_action = {};
    m_targetTicks = 0;
    m_isActive = false;
    show(str);
}

void UITimer::OnDisable() {
    Stop();
}

void UITimer::show(const std::string& s) {
    if (engine::Text* t = m_text.get()) t->text = s;
}

std::string UITimer::shown() const {
    engine::Text* t = m_text.get();
    return t ? t->text : std::string{};
}
