/*
 * Runs the sign-in chain and wraps the game-server requests for its callers. SignIn leads through
 * platform sign-in, access code and cloud user ID to signInServer, and the chain ends in
 * finishSignIn or failSignIn, except that a refused platform sign-in cleans up on the spot. The
 * steps are asynchronous, so their lambdas hold a Weak reference and stop when the service is
 * gone. The wrappers take the part they need out of the answer, and those using filtered have
 * account faults turned into a sign-out and a fault callback. Token, user ID and three flags are
 * the state that all this shares.
 */
#include "online/ServerManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Weak.h"
#include "platform/GameServicesSignIn.h"
#include "platform/Reachability.h"
#include "platform/Settings.h"
#include "profile/Preferences.h"
#include "profile/UserManager.h"

namespace {
using nlohmann::json;

// Client-side failures of the sign-in chain.
constexpr int kNoAccessCode = -2;
constexpr int kNoCloudUser = -4;
constexpr int kCloudFailed = -10;

// The reference is valid in every case: absent data or a missing key yields the static null value,
// so callers can go on to is_object() or text() without a special case. A reference into the
// answer lasts only as long as the answer, so it must not outlive the callback.
const json& member(const std::shared_ptr<const json>& data, const char* key) {
    static const json none;
    if (!data || !data->is_object()) return none;
    auto it = data->find(key);
    return it == data->end() ? none : *it;
}
// A missing key and a value of another type both give an empty string; the type is tested first
// because get would throw on a number, for example.
std::string text(const json& object, const char* key) {
    if (!object.is_object()) return {};
    auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}
}  // namespace

// The code is also empty when the setting itself is. The leaderboard wrappers that take a failure
// callback turn an empty code into -1 without asking the server.
std::string ServerManager::LeaderboardCode(int type) {
    if (type == Weekly) return Settings::GetString("leaderboardWeekly");
    if (type == Manually) return Settings::GetString("leaderboardManually");
    return {};
}

// The profile's token wins whenever a UserManager exists, even if that token is empty; m_token
// from the sign-in counts only without one.
std::string ServerManager::currentToken() const {
    UserManager* user = UserManager::Existing();
    return user ? user->Token() : m_token;
}

void ServerManager::Initialized() {
    GameServicesSignIn::Activate();
}

void ServerManager::ShowAchievements() {
    if (GameServicesSignIn::IsAuthenticated()) GameServicesSignIn::ShowAchievements();
}
void ServerManager::UnlockAchievement(const std::string& id) {
    if (GameServicesSignIn::IsAuthenticated()) GameServicesSignIn::UnlockAchievement(id);
}

// ---- sign-in chain -------------------------------------------------------------------------------------

void ServerManager::SignIn(
    const std::string& token,
    std::function<void(const std::string&, const std::string&, const std::string&)> onSignInServer,
    std::function<void()> onSignOutServer) {
    // A call during or after a sign-in is dropped together with its callbacks, so neither of them
    // runs. m_isSigning is set before Authenticate, which keeps a second chain from starting while
    // the first one waits.
    if (m_isSigning || m_isSignIn) return;
    OnSignInServer = std::move(onSignInServer);
    OnSignOutServer = std::move(onSignOutServer);
    m_isSigning = true;
    m_token = token;
    engine::Weak<ServerManager> self(this);
    GameServicesSignIn::Authenticate([self](GameServicesSignIn::Status status) {
        ServerManager* s = self.get();
        if (!s) return;
        if (status != GameServicesSignIn::Status::Success) {
            s->m_token.clear();
            s->m_isSignIn = s->m_isConnecting = s->m_isSigning = false;
            // The callback is moved out and both members are cleared before it runs, because it
            // may call SignIn again; clearing afterwards would wipe the callbacks of the new
            // attempt.
            auto signOut = std::move(s->OnSignOutServer);
            s->OnSignOutServer = nullptr;
            s->OnSignInServer = nullptr;
            if (signOut) signOut();
            return;
        }
        GameServicesSignIn::RequestServerSideAccess([self](const std::string& code) {
            ServerManager* s = self.get();
            if (!s) return;
            if (code.empty()) return s->failSignIn(kNoAccessCode, nullptr);
            // The quick path: this very code was turned into a user ID before.
            std::string remembered = Preferences::GetString(Preferences::QRV_SIGNIN_ID);
            // The stored text is the code, a comma and the user ID. With "abc,u1" the comma is at
            // 3, and the code "abc" gives the ID "u1" without the cloud. A second comma, an empty
            // half or a different code leads to the cloud sign-in below.
            auto comma = remembered.find(',');
            if (comma != std::string::npos && remembered.find(',', comma + 1) == std::string::npos &&
                comma > 0 && comma + 1 < remembered.size() && remembered.substr(0, comma) == code) {
                s->m_userID = remembered.substr(comma + 1);
                return s->signInServer(s->m_token);
            }
            if (!GameServicesSignIn::CloudAvailable()) return s->failSignIn(kCloudFailed, nullptr);
            GameServicesSignIn::CloudSignInWithCredential(
                code, [self, code](GameServicesSignIn::CloudStatus status) {
                    ServerManager* s = self.get();
                    if (!s) return;
                    if (status != GameServicesSignIn::CloudStatus::Done) {
                        // Without an ID, RequestCancelWithdrawal answers -1 until a later sign-in
                        // supplies one.
                        s->m_userID.clear();
                        return s->failSignIn(kCloudFailed, nullptr);
                    }
                    std::string userId = GameServicesSignIn::CloudUserId();
                    if (userId.empty()) return s->failSignIn(kNoCloudUser, nullptr);
                    Preferences::SetString(Preferences::QRV_SIGNIN_ID, code + "," + userId);
                    Preferences::Flush();
                    // The ID has to be in place first: signInServer compares it with the stored
                    // one, and signInWithUserId posts it.
                    s->m_userID = userId;
                    s->signInServer(s->m_token);
                });
        });
    });
}

void ServerManager::signInServer(const std::string& token) {
    // With "u1" stored and "u2" just signed in, the token may belong to the other account, so the
    // user ID is used instead. When no ID is stored there is nothing to contradict the token, and
    // it is tried.
    bool otherAccount = Preferences::HasKey(Preferences::QRV_USER_ID) &&
                        Preferences::GetString(Preferences::QRV_USER_ID) != m_userID;
    if (token.empty() || otherAccount) return signInWithUserId();
    engine::Weak<ServerManager> self(this);
    ServerApi::LoginOrSignUpWithToken(
        token,
        [self, token](const ServerApi::Result& r) {
            // This path goes on with the token it sent. Only the nickname is read from the answer,
            // and it may be empty.
            if (ServerManager* s = self.get())
                s->finishSignIn(text(member(r.data, "user_data"), "nickname"), token);
        },
        [self](const ServerApi::Result&) {
            // Any failure of the token (expired, unknown, even a fault) gets a fresh sign-in.
            if (ServerManager* s = self.get()) s->signInWithUserId();
        });
}

void ServerManager::signInWithUserId() {
    engine::Weak<ServerManager> self(this);
    ServerApi::LoginOrSignUp(
        m_userID,
        [self](const ServerApi::Result& r) {
            ServerManager* s = self.get();
            if (!s) return;
            const json& user = member(r.data, "user_data");
            std::string token = text(user, "user_token");
            // A success without a user_token gives nothing to work with, so it ends as -1 and
            // reaches the sign-out callback.
            if (token.empty()) return s->failSignIn(ServerApi::kNoConnection, nullptr);
            s->finishSignIn(text(user, "nickname"), token);
        },
        [self](const ServerApi::Result& r) {
            if (ServerManager* s = self.get()) s->failSignIn(r.code, r.data);
        });
}

void ServerManager::finishSignIn(const std::string& nickname, const std::string& token) {
    m_token = token;
    m_isSignIn = true;
    m_isConnecting = true;
    m_isSigning = false;
    Preferences::SetInt(Preferences::QRV_SIGNIN, 1);
    // The flags are set and both members emptied before the callback runs, so it sees a signed-in
    // service. The sign-out callback is discarded here; a later SignOut does not call it.
    auto signIn = std::move(OnSignInServer);
    OnSignInServer = nullptr;
    OnSignOutServer = nullptr;
    if (signIn) signIn(nickname, token, m_userID);
}

// m_userID is kept, so after -19 the player can still go on to RequestCancelWithdrawal. For -11
// and -19 the sign-out callback is dropped, even when the matching fault callback is not set.
void ServerManager::failSignIn(int code, const std::shared_ptr<const Json>& data) {
    m_token.clear();
    m_isSignIn = m_isConnecting = m_isSigning = false;
    OnSignInServer = nullptr;
    auto signOut = std::move(OnSignOutServer);
    OnSignOutServer = nullptr;
    engine::Log::Tagged("Server Manager", "sign-in failed with {0}", code);
    static const json none;
    if (code == ServerApi::Banned) {
        if (OnConnectBanned) OnConnectBanned(data ? *data : none);
    } else if (code == ServerApi::Leaved) {
        if (OnConnectLeaved) OnConnectLeaved(data ? *data : none);
    } else if (signOut) {
        signOut();
    }
}

// Changes local state only: no request is sent, no callback runs and m_userID stays. With false
// the stored QRV_SIGNIN keeps its value, which is how IsIgnoreError uses it.
void ServerManager::SignOut(bool isChangePlayerPrefs) {
    m_token.clear();
    m_isSignIn = m_isConnecting = m_isSigning = false;
    if (isChangePlayerPrefs) Preferences::SetInt(Preferences::QRV_SIGNIN, 0);
}

void ServerManager::Connect() {
    if (!Reachability::IsReachable() || !m_isSignIn || m_isConnecting) return;
    m_isConnecting = true;
    engine::Weak<ServerManager> self(this);
    ServerApi::LoginOrSignUpWithToken(
        currentToken(),
        [self](const ServerApi::Result&) {
            if (ServerManager* s = self.get()) s->m_isConnecting = false;
        },
        [self](const ServerApi::Result& r) {
            ServerManager* s = self.get();
            if (!s) return;
            s->m_isConnecting = false;
            s->IsIgnoreError(r.code, r.data);
        });
}

// ---- the account-fault filter --------------------------------------------------------------------------

bool ServerManager::IsIgnoreError(int code, const std::shared_ptr<const Json>& data) {
    // Other codes, such as -1 or -99, leave the session untouched and are left to the caller.
    if (code != ServerApi::Token && code != ServerApi::Leaved && code != ServerApi::Banned) return false;
    // Signing out comes before the fault callbacks so that one of them may start SignIn, which is
    // ignored while m_isSignIn is set.
    SignOut(false);
    static const json none;
    const json& details = data ? *data : none;
    if (code == ServerApi::Token) {
        if (OnExpiredToken) OnExpiredToken();
    } else if (code == ServerApi::Leaved) {
        if (OnConnectLeaved) OnConnectLeaved(details);
    } else if (OnConnectBanned) {
        OnConnectBanned(details);
    }
    return true;
}

ServerApi::Callback ServerManager::filtered(Failed onFailed) {
    engine::Weak<ServerManager> self(this);
    // A -21 signs out and ends in OnExpiredToken, while -91 reaches onFailed as it is. If the
    // service is gone the filter is skipped, and onFailed gets whatever code came.
    return [self, onFailed](const ServerApi::Result& r) {
        ServerManager* s = self.get();
        if (s && s->IsIgnoreError(r.code, r.data)) return;
        if (onFailed) onFailed(r.code);
    };
}

// ---- the wrappers ----------------------------------------------------------------------------------------

void ServerManager::LoadFromServer(const std::string& token,
                                   std::function<void(const std::optional<std::string>&)> onSuccess,
                                   Failed onFailed) {
    ServerApi::LoadUserInfoFromServer(
        token,
        [onSuccess](const ServerApi::Result& r) {
            const json& game = member(r.data, "game_data");
            // Stays nullopt when game_data or its entry is missing or the entry is not a text; an
            // empty text still counts as stored. Only the log tells an entry of the wrong type
            // from an absent one.
            std::optional<std::string> stored;
            if (game.is_object()) {
                auto it = game.find(ServerApi::kGameKey);
                if (it != game.end() && it->is_string())
                    stored = it->get<std::string>();
                else if (it != game.end())
                    engine::Log::Error("ServerManager - the stored profile is not a text; taken as none");
            }
            if (onSuccess) onSuccess(stored);
        },
        filtered(onFailed));
}

void ServerManager::SaveToServer(const std::string& data, std::function<void()> onSuccess, Failed onFailed) {
    // Neither callback is called in this case, so a caller must not wait for one while signed out.
    if (!m_isSignIn) return;
    ServerApi::SaveUserInfoToServer(
        currentToken(), data,
        [onSuccess](const ServerApi::Result&) {
            if (onSuccess) onSuccess();
        },
        filtered(onFailed));
}

void ServerManager::GetReward(const std::string& token, JsonCallback onSuccess, Failed onFailed) {
    ServerApi::GetReward(
        token,
        [onSuccess](const ServerApi::Result& r) {
            if (onSuccess) onSuccess(member(r.data, "reward_data"));
        },
        filtered(onFailed));
}

void ServerManager::ReceiveCSReward(const std::string& token, const std::string& code,
                                    std::function<void()> onSuccess, Failed onFailed) {
    ServerApi::ReceiveReward(token, code, onSuccess, filtered(onFailed));
}

void ServerManager::RequestChangeNickname(const std::string& token, const std::string& nickname,
                                          std::function<void()> onSuccess, Failed onFailed) {
    ServerApi::RequestChangeNickname(
        token, nickname,
        [onSuccess](const ServerApi::Result&) {
            if (onSuccess) onSuccess();
        },
        filtered(onFailed));
}

void ServerManager::RequestWithdrawal(int delayDays, std::function<void()> onSuccess, Failed onFailed) {
    if (!m_isSignIn) return;
    // Even -21 reaches the caller here, and the sign-in flags stay as they are.
    ServerApi::RequestWithdrawal(currentToken(), delayDays, onSuccess,
                                 [onFailed](const ServerApi::Result& r) {
                                     if (onFailed) onFailed(r.code);
                                 });
}

void ServerManager::RequestCancelWithdrawal(std::function<void()> onSuccess, Failed onFailed) {
    // The request is proved by user ID and auth code, not by token, so it needs no standing
    // sign-in, only an ID left by an earlier attempt.
    if (m_userID.empty()) {
        if (onFailed) onFailed(ServerApi::kNoConnection);
        return;
    }
    ServerApi::RequestCancelWithdrawal(m_userID, onSuccess, [onFailed](const ServerApi::Result& r) {
        if (onFailed) onFailed(r.code);
    });
}

void ServerManager::GetLeaderBoardInfo(const std::string& token, int type, JsonCallback onSuccess,
                                       Failed onFailed) {
    std::string code = LeaderboardCode(type);
    if (code.empty()) {
        if (onFailed) onFailed(ServerApi::kNoConnection);
        return;
    }
    ServerApi::GetLeaderBoardInfo(
        token, code,
        [onSuccess](const ServerApi::Result& r) {
            if (onSuccess) onSuccess(member(r.data, "lb_data"));
        },
        filtered(onFailed));
}

void ServerManager::SaveLeaderboard(const std::string& token, const std::string& nickname, int type,
                                    int64_t score, std::function<void()> onSuccess, Failed onFailed) {
    std::string code = LeaderboardCode(type);
    // A type without a leaderboard code is refused in the same way, before anything is posted.
    if (!m_isSignIn || nickname.empty() || code.empty()) {
        if (onFailed) onFailed(ServerApi::kNoConnection);
        return;
    }
    ServerApi::SaveLeaderboard(token, nickname, code, score, onSuccess, filtered(onFailed));
}

namespace {
// The callback gets an array in any case, so it can loop over the ranks without a check. The
// rank_info value is passed on whatever its type, or as null when absent.
std::function<void(const ServerApi::Result&)> unpackRanks(
    std::function<void(const json&, const json&)> onSuccess) {
    return [onSuccess](const ServerApi::Result& r) {
        const json& rank = member(r.data, "rank_data");
        static const json emptyList = json::array();
        static const json none;
        // Pointers can be re-aimed from the static defaults into the answer without copying the
        // list. They hold only while r.data lives, so the callback must copy what it wants to
        // keep.
        const json* list = &emptyList;
        const json* mine = &none;
        if (rank.is_object()) {
            if (auto it = rank.find("rank_list"); it != rank.end() && it->is_array()) list = &*it;
            if (auto it = rank.find("rank_info"); it != rank.end()) mine = &*it;
        }
        if (onSuccess) onSuccess(*list, *mine);
    };
}
}  // namespace

void ServerManager::GetLeaderboardRange(const std::string& token, int type,
                                        std::function<void(const Json&, const Json&)> onSuccess,
                                        Failed onFailed) {
    std::string code = LeaderboardCode(type);
    if (code.empty()) {
        if (onFailed) onFailed(ServerApi::kNoConnection);
        return;
    }
    ServerApi::GetLeaderboardRange(token, code, kRankFirst, kRankLast, unpackRanks(onSuccess),
                                   filtered(onFailed));
}

void ServerManager::GetPreLeaderboardRange(const std::string& token, int type,
                                           std::function<void(const Json&, const Json&)> onSuccess,
                                           Failed onFailed) {
    std::string code = LeaderboardCode(type);
    if (code.empty()) {
        if (onFailed) onFailed(ServerApi::kNoConnection);
        return;
    }
    ServerApi::GetPreLeaderboardRange(token, code, unpackRanks(onSuccess), filtered(onFailed));
}

void ServerManager::ChangeLeaderboard(const std::string& token, const std::string& nickname) {
    // The two posts are independent, so one may fail while the other succeeds. Their answers
    // bypass filtered, so an account fault here does not sign out.
    for (int type : {Weekly, Manually})
        ServerApi::ChangeLeaderboard(token, nickname, LeaderboardCode(type), nullptr, nullptr);
}
