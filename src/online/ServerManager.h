#pragma once
// The sign-in state and the game-server requests of the flows. One long-lived service, created on
// first access and kept across scene loads.
//
// Sign-in chain (SignIn): the platform's interactive sign-in, a fresh server access code, the
// cloud authentication turning it into a stable user ID (skipped when "QRV_SIGNIN_ID" remembers
// this very code), then the game server: "/user/auth" with a remembered token, else (or when that
// fails) "/user/info". Failures: -2 no access code, -10 cloud unavailable / cancelled / faulted,
// -4 no cloud user, or the server's code; a banned (-11) or withdrawn (-19) answer goes to the
// account-fault callbacks with its details instead of the sign-out callback.
//
// Wrappers: each unpacks its answer and filters the account faults: a failure -21, -19 or -11
// signs out on the server side (SignOut(false)) and goes to OnExpiredToken / OnConnectLeaved /
// OnConnectBanned; the caller's failure callback is then not called. The two withdrawal wrappers
// pass every code to their caller. Everything runs on the main thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "app/SceneService.h"
#include "online/ServerApi.h"

class ServerManager : public SceneService<ServerManager> {
  public:
    static constexpr const char* kObjectName = "ServerManager";
    /// The two leaderboards (LeaderboardType).
    enum LeaderboardType { Weekly = 0, Manually = 1 };
    /// Ranks asked by GetLeaderboardRange.
    static constexpr int kRankFirst = 1;
    static constexpr int kRankLast = 100;

    using Failed = std::function<void(int code)>;
    using Json = nlohmann::json;
    using JsonCallback = std::function<void(const Json&)>;

    // Set by the profile service on activation.
    std::function<void()> OnExpiredToken;
    std::function<void(const Json& data)> OnConnectLeaved;
    std::function<void(const Json& data)> OnConnectBanned;

    /// Activates the platform's game services (start-up).
    void Initialized();
    /// Starts the sign-in chain with `token` (may be empty). Ignored while signing in or signed in.
    void SignIn(
        const std::string& token,
        std::function<void(const std::string& nickname, const std::string& token, const std::string& userID)>
            onSignInServer,
        std::function<void()> onSignOutServer);
    /// Clears the token and the sign-in flags; with `isChangePlayerPrefs` also "QRV_SIGNIN" := 0.
    void SignOut(bool isChangePlayerPrefs);
    /// Re-checks the token ("/user/auth") unless offline, signed out or already checking.
    void Connect();
    bool IsSignIn() const { return m_isSignIn; }
    bool IsSigning() const { return m_isSigning; }
    bool IsConnecting() const { return m_isConnecting; }
    const std::string& UserID() const { return m_userID; }
    void ShowAchievements();
    void UnlockAchievement(const std::string& id);

    /// The code of a leaderboard type (settings "leaderboardWeekly", "leaderboardManually"); empty
    /// for any other type.
    static std::string LeaderboardCode(int type);

    // ---- the wrappers ----------------------------------------------------------------------------
    /// The stored profile text, or nullopt when the server holds none.
    void LoadFromServer(const std::string& token,
                        std::function<void(const std::optional<std::string>&)> onSuccess, Failed onFailed);
    /// Does nothing unless signed in. The token is the profile service's.
    void SaveToServer(const std::string& data, std::function<void()> onSuccess, Failed onFailed);
    void GetReward(const std::string& token, JsonCallback onSuccess, Failed onFailed);
    void ReceiveCSReward(const std::string& token, const std::string& code, std::function<void()> onSuccess,
                         Failed onFailed);
    void RequestChangeNickname(const std::string& token, const std::string& nickname,
                               std::function<void()> onSuccess, Failed onFailed);
    /// Does nothing unless signed in; failures are not filtered.
    void RequestWithdrawal(int delayDays, std::function<void()> onSuccess, Failed onFailed);
    /// With the remembered cloud user ID; -1 at once when there is none. Failures are not filtered.
    void RequestCancelWithdrawal(std::function<void()> onSuccess, Failed onFailed);
    /// The "lb_data" object.
    void GetLeaderBoardInfo(const std::string& token, int type, JsonCallback onSuccess, Failed onFailed);
    /// -1 at once when not signed in or `nickname` is empty.
    void SaveLeaderboard(const std::string& token, const std::string& nickname, int type, int64_t score,
                         std::function<void()> onSuccess, Failed onFailed);
    /// Ranks 1 to 100: "rank_list" and "rank_info".
    void GetLeaderboardRange(const std::string& token, int type,
                             std::function<void(const Json&, const Json&)> onSuccess, Failed onFailed);
    /// The previous round's top three.
    void GetPreLeaderboardRange(const std::string& token, int type,
                                std::function<void(const Json&, const Json&)> onSuccess, Failed onFailed);
    /// The new entry text to the weekly and then the manual leaderboard, without callbacks.
    void ChangeLeaderboard(const std::string& token, const std::string& nickname);

    /// Whether `code` is an account fault; if so it has been handed to the fault callbacks.
    bool IsIgnoreError(int code, const std::shared_ptr<const Json>& data);

  private:
    /// The failure path of a filtered wrapper.
    ServerApi::Callback filtered(Failed onFailed);
    void signInServer(const std::string& token);
    void signInWithUserId();
    void finishSignIn(const std::string& nickname, const std::string& token);
    void failSignIn(int code, const std::shared_ptr<const Json>& data);
    std::string currentToken() const;

    std::string m_userID;
    std::string m_token;
    bool m_isSignIn = false;
    bool m_isConnecting = false;
    bool m_isSigning = false;
    std::function<void(const std::string&, const std::string&, const std::string&)> OnSignInServer;
    std::function<void()> OnSignOutServer;
};
