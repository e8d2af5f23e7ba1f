#pragma once
// The game's clock, which the player cannot move by changing the device's date: the time is asked
// once from a time server (GET "/ts" on the host of the setting "timeServerHost", answering Unix
// seconds as decimal text) and carried forward by the real time elapsed since that answer. Without
// an answer it falls back to the device clock. It also counts the player's total play time.
//
// The request runs through the HTTP client without blocking; its answer and OnRefresh run on the
// main thread. While connected the time is never fetched again; a focus regain while unconnected
// asks again.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "app/ClassInstance.h"
#include "engine/core/Event.h"
#include "profile/Helper.h"

class TimeManager : public ClassInstance<TimeManager> {
  public:
    static std::string InstanceName() { return "TimeManager"; }
    /// Attempts per refresh.
    static constexpr int kMaxConnectCount = 2;
    /// Longer answers are refused without parsing.
    static constexpr size_t kMaxAnswerLength = 32;

    /// Raised when the connection state or the time was refreshed.
    engine::Event<> OnRefresh;

    void Initialize() override;

    /// The current time as local ticks (server-corrected when connected).
    int64_t Current() const;
    /// The current instant (server-corrected when connected): the server's second plus the whole
    /// seconds of real time since its answer, or the device clock.
    DateTime CurrentDate() const;
    bool IsConnected() const { return m_isConnected; }
    /// Starts a time request (ignored while one is under way).
    void Refresh();
    /// Counts the play time up to now and returns the total in seconds. A clock that went back
    /// gives 0 and changes nothing.
    int Playtime();
    /// Counts the play time up to now (focus lost).
    void PausePlayTime();
    /// Counts from now on.
    void ResumePlayTime();
    /// Adds `handler` to OnRefresh under `owner`, unless that owner is subscribed already.
    void ConnectTimeEvent(std::function<void()> handler, const void* owner);
    /// Removes the owner's handler, if it is there.
    void DisconnectTimeEvent(const void* owner);

    /// The Unix second a time server's answer body gives; 0 or less when it gives none (not a
    /// decimal number, or longer than kMaxAnswerLength; logged).
    static int64_t ParseAnswer(const std::string& body);

    int64_t serverTime() const { return m_serverTime; }
    double connectTime() const { return m_connectTime; }
    bool isRequesting() const { return m_isRequesting; }

  protected:
    void OnApplicationFocus(bool hasFocus) override;
    void OnInstanceDestroy() override;

    /// Real seconds since the application started.
    static double secondsSinceStart();
    void requestOnce();
    void onAnswer(bool completed, const std::string& body);

    int64_t m_serverTime = -1;
    double m_connectTime = -1.0;  // double: a float of the start time drifts from the frame clock
    bool m_isConnected = false;
    bool m_isFocusing = true;
    int64_t m_recodeTime = -1;
    int32_t m_playTime = -1;
    int32_t m_currentConnectCount = 0;
    bool m_isRequesting = false;
    uint64_t m_requestId = 0;
    std::map<const void*, engine::ListenerId> m_timeEventOwners;
};
