/*
 * Picks one of four colour periods from the device's local time and hands it to the subclass's
 * ApplyColors. Enabling and regaining focus apply the colours unconditionally and restart the
 * timer, while the timed check in Update applies them only on a change of period.
 */
#include "ui/BackgroundTimeOfDay.h"

#include "engine/core/Time.h"
#include "platform/DeviceClock.h"

namespace {
constexpr int64_t kDay = 24 * 60 * 60;
}

int BackgroundTimeOfDay::PeriodOf(int64_t secondsOfDay) {
    // The second modulo brings negative times into range: -3600 becomes 82800, which is 23:00 and
    // period 3.
    int64_t t = ((secondsOfDay % kDay) + kDay) % kDay;
    int period = kPeriodCount - 1;  // before the first boundary: still the night
    for (int i = 0; i < kPeriodCount; ++i)
        if (t >= static_cast<int64_t>(kBoundaryHours[static_cast<size_t>(i)]) * 3600) period = i;
    return period;
}

int64_t BackgroundTimeOfDay::LocalSecondsOfDay() {
    const int64_t utc = DeviceClock::UnixMillis() / 1000;
    return utc + DeviceClock::UtcOffsetSeconds(utc);
}

engine::Color BackgroundTimeOfDay::backColor(int period) const {
    engine::Color c = COLOR_BUILDING[static_cast<size_t>(period)];
    c.a = kBackAlpha;
    return c;
}

void BackgroundTimeOfDay::Renew() {
    m_lastTime = LocalSecondsOfDay();
    m_period = PeriodOf(m_lastTime);
    m_elapsed = 0.f;
    ApplyColors(m_period);
}

void BackgroundTimeOfDay::Check() {
    m_lastTime = LocalSecondsOfDay();
    int now = PeriodOf(m_lastTime);
    if (now == m_period) return;
    m_period = now;
    ApplyColors(m_period);
}

void BackgroundTimeOfDay::OnEnable() {
    Renew();
}

void BackgroundTimeOfDay::Update() {
    if (!m_focus) return;
    m_elapsed += engine::Time::unscaledDeltaTime();
    if (m_elapsed < kCheckSeconds) return;
    // Subtracting the interval carries the excess over, so late frames don't make the checks
    // drift.
    m_elapsed -= kCheckSeconds;
    Check();
}

void BackgroundTimeOfDay::OnApplicationFocus(bool hasFocus) {
    // Only a real return of focus renews; a repeated report changes nothing.
    if (hasFocus && !m_focus) {
        m_focus = true;
        Renew();
        return;
    }
    m_focus = hasFocus;
}
