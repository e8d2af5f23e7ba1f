/*
 * Runs a countdown label as a coroutine that wakes once per step. Set stores the goal and the
 * callback, Play starts the loop, and Refresh moves the goal while it runs. Each pass of run
 * checks the clock, raises OnTimeout if the goal has passed and then writes the time left.
 */
#include "ui/TimerUI.h"

#include "app/UtilTime.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "platform/Reachability.h"
#include "profile/Helper.h"
#include "profile/TimeManager.h"

void TimerUI::Set(float yieldType, int64_t goalTime, std::function<void()> timeoutCallback,
                  bool isPermitLocal) {
    // A step of zero or less falls back to one second.
    m_step = yieldType > 0.f ? yieldType : 1.f;
    m_goalTime = goalTime;
    m_isPermittedLocal = isPermitLocal;
    m_callTimeOutCount = 0;
    if (timeoutCallback) OnTimeout.Add(std::move(timeoutCallback));
}

bool TimerUI::mayRun() const {
    TimeManager* clock = TimeManager::Instance();
    return m_isPermittedLocal || (Reachability::IsReachable() && clock && clock->IsConnected());
}

void TimerUI::Play() {
    m_isActive = true;
    if (engine::Text* t = m_timerText.get()) t->gameObject()->SetActive(true);
    // Stops an earlier loop first, so repeated calls never leave two of them counting.
    StopCoroutine(m_routine);
    if (mayRun() && gameObject()->activeInHierarchy())
        m_routine = StartCoroutine(run());
    else
        show(FORMAT_CONNECT_FAIL);
}

engine::Routine TimerUI::run() {
    while (true) {
        TimeManager* clock = TimeManager::Instance();
        // The count rises with each time-out, so passes with 0 to 10 still call back and the one
        // that finds 11 ends the loop.
        if (!clock || m_callTimeOutCount > COUNT_TIMEOUT) co_return;
        if (!mayRun()) {
            show(FORMAT_CONNECT_FAIL);
            co_return;
        }
        // Turns the clock's whole seconds into ticks and adds the epoch offset, to match the unit
        // of m_goalTime.
        int64_t now =
            Helper::kUnixEpochTicks + Helper::ToTimeStamp(clock->CurrentDate()) * Helper::kTicksPerSecond;
        int64_t left = m_goalTime - now;
        if (left <= 0) {
            ++m_callTimeOutCount;
            OnTimeout.Invoke();
        }
        // `left` was taken before the callbacks ran, so a goal moved by one of them shows from the
        // next step.
        if (engine::Text* t = m_timerText.get()) t->text = Util::Time::TimeValueToString(left);
        co_await engine::WaitForSecondsRealtime(m_step);
    }
}

// Does not restart a loop that has ended; that takes another Play.
void TimerUI::Refresh(int64_t goalTime) {
    m_goalTime = goalTime;
    m_callTimeOutCount = 0;
}

void TimerUI::Stop(bool active) {
    show(FORMAT_CONNECT_FAIL);
    StopCoroutine(m_routine);
    m_routine = {};
    m_isActive = active;
    if (engine::Text* t = m_timerText.get()) t->gameObject()->SetActive(active);
}

void TimerUI::Unset(bool active) {
    m_goalTime = 0;
    show(FORMAT_CONNECT_FAIL);
    m_callTimeOutCount = 0;
    m_isActive = active;
    if (engine::Text* t = m_timerText.get()) t->gameObject()->SetActive(active);
}

void TimerUI::OnDisable() {
    StopCoroutine(m_routine);
    m_routine = {};
    // Drops the callbacks too, so the owner must call Set again after the label is re-enabled.
    OnTimeout.Clear();
}

void TimerUI::show(const char* s) {
    if (engine::Text* t = m_timerText.get()) t->text = s;
}
