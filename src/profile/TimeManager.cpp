/*
 * Keeps a clock made of one server answer plus elapsed real time, and a play time counter on top
 * of it. Refresh starts requestOnce, whose outcome reaches onAnswer; that stores the time, retries
 * or gives up. CurrentDate reads m_serverTime and m_connectTime as a pair, so they are set
 * together. Playtime measures from the mark m_recodeTime using the same clock, and a focus regain
 * moves the mark.
 */
#include "profile/TimeManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/DeviceClock.h"
#include "platform/HttpClient.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "profile/Parse.h"
#include "profile/Preferences.h"

void TimeManager::Initialize() {
    ClassInstance<TimeManager>::Initialize();
    engine::Object::DontDestroyOnLoad(gameObject());
}

double TimeManager::secondsSinceStart() {
    return engine::Time::realtimeAsDouble();
}

DateTime TimeManager::CurrentDate() const {
    // m_isConnected alone is not enough, because OnApplicationFocus may set it from reachability
    // before any answer has come.
    if (m_isConnected && m_serverTime >= 0 && m_connectTime > -1.0) {
        // An answer of 1000 received at 20.5 s and read at 23.9 s gives 1003: the 3.4 s elapsed
        // are rounded down.
        auto elapsed = static_cast<int64_t>(std::floor(std::max(0.0, secondsSinceStart() - m_connectTime)));
        return Helper::ToDateTime(m_serverTime + elapsed);
    }
    return DateTime(std::chrono::milliseconds(DeviceClock::UnixMillis()));
}

int64_t TimeManager::Current() const {
    return Helper::ToLocalTicks(CurrentDate());
}

void TimeManager::Refresh() {
    if (m_isRequesting) return;
    if (!Reachability::IsReachable()) {
        m_isConnected = false;
        OnRefresh.Invoke();
        return;
    }
    m_currentConnectCount = 0;
    requestOnce();
}

void TimeManager::requestOnce() {
    HttpClient* http = HttpClient::Current();
    std::string host = Settings::GetString("timeServerHost");
    while (!host.empty() && host.back() == '/') host.pop_back();
    if (!http || host.empty()) {
        engine::Log::Error("TimeManager - no time server (setting timeServerHost); the device clock is used");
        m_currentConnectCount = kMaxConnectCount;  // nothing to retry
        // onAnswer raises the count from 2 to 3, which is past the limit, so it does not call
        // requestOnce again.
        onAnswer(false, {});
        return;
    }
    m_isRequesting = true;
    // The answer may come after this object is destroyed; the weak handle then yields null and the
    // answer is dropped.
    engine::Weak<TimeManager> self(this);
    m_requestId = http->Get(host + "/ts", [self](const HttpClient::Response& r) {
        if (TimeManager* clock = self.get()) clock->onAnswer(r.ok(), r.body);
    });
}

void TimeManager::onAnswer(bool completed, const std::string& body) {
    // Cleared first, because a retry below sets both again and a later reset would wipe the new
    // request's state.
    m_isRequesting = false;
    m_requestId = 0;
    if (completed) {
        m_currentConnectCount = 0;
        int64_t value = ParseAnswer(body);
        // An unusable body is not retried, and the earlier server time is discarded, so
        // CurrentDate falls back to the device clock.
        if (value <= 0) {
            m_isConnected = false;
            m_serverTime = -1;
            return;
        }
        m_serverTime = value;
        m_connectTime = secondsSinceStart();
        m_isConnected = true;
        OnRefresh.Invoke();
        return;
    }
    m_isConnected = false;
    // With a limit of 2, the first failure makes the count 1 and asks again; the second makes it 2
    // and stops.
    if (++m_currentConnectCount < kMaxConnectCount) {
        requestOnce();
        return;
    }
    m_currentConnectCount = 0;
}

int64_t TimeManager::ParseAnswer(const std::string& body) {
    // A real answer is a handful of digits; anything long is not worth parsing (or logging).
    if (body.size() <= kMaxAnswerLength) return Parse::StringToLong(body);
    engine::Log::Error("TimeManager - the time server's answer is not a number");
    return 0;
}

int TimeManager::Playtime() {
    int64_t now = Current();
    if (m_playTime < 0) {
        // The first call sets the mark back to the application's start, so time before it is
        // counted: a stored 100 read 12 s after the start gives 112.
        m_recodeTime = now - static_cast<int64_t>(secondsSinceStart() * Helper::kTicksPerSecond);
        m_playTime = Preferences::GetInt(Preferences::PLAY_TIME);
        if (m_playTime < 0) m_playTime = 0;
    }
    int64_t elapsedTicks = now - m_recodeTime;
    if (elapsedTicks < 0) return 0;
    int64_t seconds = elapsedTicks / Helper::kTicksPerSecond;
    // The fraction of a second stays on the clock for the next count, so frequent readings lose nothing.
    m_recodeTime += seconds * Helper::kTicksPerSecond;
    int64_t total = static_cast<int64_t>(m_playTime) + seconds;
    // Capped rather than wrapped, since a negative m_playTime would mean "not loaded yet" to the
    // next call.
    m_playTime = static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
    Preferences::SetInt(Preferences::PLAY_TIME, m_playTime);
    return m_playTime;
}

void TimeManager::PausePlayTime() {
    int total = Playtime();
    engine::Log::Info("playTime(s): {0}", total);
}

void TimeManager::ResumePlayTime() {
    // Time since the old mark is discarded, so PausePlayTime has to run before a break for the
    // time up to it to count.
    m_recodeTime = Current();
}

void TimeManager::ConnectTimeEvent(std::function<void()> handler, const void* owner) {
    // One handler per owner keeps one ListenerId per owner, which is what DisconnectTimeEvent
    // needs to remove it.
    if (!handler || m_timeEventOwners.count(owner)) return;
    m_timeEventOwners[owner] = OnRefresh.Add(std::move(handler), owner);
}

void TimeManager::DisconnectTimeEvent(const void* owner) {
    auto it = m_timeEventOwners.find(owner);
    if (it == m_timeEventOwners.end()) return;
    OnRefresh.Remove(it->second);
    m_timeEventOwners.erase(it);
}

void TimeManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        m_isFocusing = false;
        PausePlayTime();
        return;
    }
    // A connected clock only rechecks reachability, as its server time is still valid; a new
    // request is made only when focus was lost and the clock is unconnected.
    if (m_isFocusing || m_isConnected) {
        m_isConnected = Reachability::IsReachable();
        OnRefresh.Invoke();
    } else {
        Refresh();
    }
    m_isFocusing = true;
    // Set last, because the branch above may switch Current between server and device time, and
    // the mark must belong to the clock now in use.
    m_recodeTime = Current();
}

void TimeManager::OnInstanceDestroy() {
    engine::Application* app = engine::Application::Current();
    HttpClient* http = app ? app->FindSystem<HttpClient>() : nullptr;
    // An id of 0 means that no request is pending; onAnswer resets it, so a finished request is
    // not cancelled.
    if (http && m_requestId) http->Cancel(m_requestId);
    m_requestId = 0;
    m_isRequesting = false;
}
