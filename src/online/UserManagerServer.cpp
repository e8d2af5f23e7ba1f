// UserManager's server flows: sign-in and sign-out, the reconciliation of the local record with
// the server copy, uploads and their periodic retry, the focus reconnect, the account faults with
// their notices, nickname and withdrawal. Kept beside the server client they drive; the rest of the
// class is in profile/UserManager.cpp.
#include <cstdio>
#include <ctime>
#include <nlohmann/json.hpp>

#include "app/AppHooks.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Weak.h"
#include "online/AccountRemoveCancelPopup.h"
#include "online/Leaderboard.h"
#include "online/ServerManager.h"
#include "platform/GameServicesSignIn.h"
#include "platform/Reachability.h"
#include "profile/Preferences.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "ui/Localization.h"
#include "ui/LocalizationTextIds.h"
#include "ui/NoticePopup.h"
#include "ui/UIManager.h"

namespace {
using nlohmann::json;

// Compared with m_requestCount before it is raised: counts 0 to 4 send another request, 5 does
// not.
constexpr int kMaxLoadRetries = 5;
constexpr int kWithdrawalDelayDays = 30;
constexpr float kFaultDelaySeconds = 0.1f;
constexpr float kRoutineWaitSeconds = 10.f;
constexpr float kRoutineStepSeconds = 1.f;
constexpr int64_t kUploadGapSeconds = 10;
// Texts without a name in the enumerations.
constexpr int kTextSynced = 9002;
constexpr int kTextServerData = 9005;
constexpr int kTextWithdrawn = 79;
constexpr const char* kLoadingScene = "04_Loading";
constexpr const char* kIntroScene = "00_Intro";
constexpr const char* kGameScene = "02_Game";

std::string text(int id) {
    Localization* loc = Localization::Instance();
    return loc ? loc->GetText(id) : std::string();
}

// Formats in UTC, so the result does not depend on the device's time zone. The buffer must hold
// the text and its terminator, as strftime leaves the contents undefined when they do not fit; the
// longest format used here, date and time, needs 20 of the 32 characters.
std::string utcText(int64_t seconds, const char* format) {
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, format, &tm);
    return buffer;
}

// Reads a whole number that may arrive as a number or as text: 15 and "15" both give 15. A missing
// key, a fraction, another type or data that is no object gives 0, so callers treat 0 as "not
// given".
int64_t int64Of(const json& data, const char* key) {
    if (!data.is_object()) return 0;
    auto it = data.find(key);
    if (it == data.end()) return 0;
    if (it->is_number_integer()) return it->get<int64_t>();
    if (it->is_string()) {
        try {
            return std::stoll(it->get<std::string>());
        } catch (const std::exception&) {
        }
    }
    return 0;
}

void quitApp() {
    if (engine::Application* app = engine::Application::Current()) app->Quit(0);
}

// The wait holds a reference and reads the flag anew at each check, so the argument has to outlive
// the wait. The callers pass the member m_isFocusing; a temporary or a copy would dangle or keep
// its old value.
auto focused(const bool& flag) {
    return engine::WaitUntil([&flag] { return flag; });
}
}  // namespace

// ---- scene changes ---------------------------------------------------------------------------------------

void UserManager::changeScene(const char* name) {
    // Through the application frame's scene change (screens cleared, advert rule) when it is
    // installed; a scene that is not registered falls back to the game scene.
    if (engine::SceneManager::IsRegistered(name)) {
        if (const auto& change = AppHooks::Get().changeScene)
            change(name);
        else
            engine::SceneManager::LoadScene(name);
    } else if (std::string(name) != kIntroScene || !engine::SceneManager::IsRegistered(kIntroScene)) {
        engine::SceneManager::LoadScene(kGameScene);
    }
}

// ---- sign-in ----------------------------------------------------------------------------------------------

void UserManager::activateServer() {
    ServerManager* server = ServerManager::Instance();
    if (!server) return;
    engine::Weak<UserManager> self(this);
    // Carries an empty object, because onAccountFault keeps no data for this code.
    server->OnExpiredToken = [self] {
        if (UserManager* u = self.get()) u->onAccountFault(ServerApi::Token, json());
    };
    server->OnConnectLeaved = [self](const json& data) {
        if (UserManager* u = self.get()) u->onAccountFault(ServerApi::Leaved, data);
    };
    server->OnConnectBanned = [self](const json& data) {
        if (UserManager* u = self.get()) u->onAccountFault(ServerApi::Banned, data);
    };
    serverHooks.isSignIn = [] {
        ServerManager* s = ServerManager::Existing();
        return s && s->IsSignIn();
    };
    serverHooks.saveGame = [](const std::string& data, std::function<void(bool)> done) {
        ServerManager* s = ServerManager::Instance();
        if (!s) return;
        s->SaveToServer(
            data, [done] { done(true); }, [done](int) { done(false); });
    };
    // Both outcomes go through one callback: code 1 with the list means success, any failure
    // passes the server's code with an empty object. receiveReward follows the same pattern.
    serverHooks.getReward = [self](std::function<void(int, const json&)> done) {
        UserManager* u = self.get();
        ServerManager* s = ServerManager::Instance();
        if (!u || !s) return;
        s->GetReward(
            u->m_token, [done](const json& list) { done(1, list); },
            [done](int code) { done(code, json()); });
    };
    serverHooks.receiveReward = [self](const std::string& code, std::function<void(int, const json&)> done) {
        UserManager* u = self.get();
        ServerManager* s = ServerManager::Instance();
        if (!u || !s) return;
        s->ReceiveCSReward(
            u->m_token, code, [done] { done(1, json()); }, [done](int c) { done(c, json()); });
    };
}

void UserManager::SignIn() {
    ServerManager* server = ServerManager::Instance();
    // Refuses a second attempt while one is running or already complete, so callers may call it
    // freely.
    if (!server || server->IsSigning() || server->IsSignIn()) return;
    // Must come before the request: the sign-in answer itself can report a withdrawn account, and
    // the fault handlers have to be in place by then.
    activateServer();
    engine::Weak<UserManager> self(this);
    server->SignIn(
        Preferences::GetString(Preferences::QRV_TOKEN),
        [self](const std::string& nickname, const std::string& token, const std::string& userID) {
            if (UserManager* u = self.get()) u->OnSignInEvent(nickname, token, userID);
        },
        [self] {
            if (UserManager* u = self.get()) u->OnSignInFaildEvent();
        });
}

// Takes over the new token and user, settles the nickname, then starts the periodic routine and
// the first load. The two flags set here choose the branch reconcile takes later: a changed user
// compares whole records, while the same user with a new token is asked which copy to keep.
void UserManager::OnSignInEvent(const std::string& newNickname, const std::string& newToken,
                                const std::string& newUserID) {
    const std::string oldToken = m_token;
    m_token = newToken;
    Preferences::SetString(Preferences::QRV_TOKEN, newToken);
    // Read before SwitchID and kept in a local, since the nickname step below needs the answer as
    // it was before the switch.
    bool switched = IsGuest() || m_userID != newUserID;
    if (switched) {
        m_isIDChangedFlag = true;
        SwitchID(newUserID);
    } else if (oldToken != newToken) {
        m_isTokenChangedFlag = true;
    }
    if (newNickname.empty()) {
        // A first sign-in registers a default nickname: the record's identifier, or a new one when
        // that is taken.
        std::string fallback = switched ? ResetUUID() : UUID();
        engine::Weak<UserManager> self(this);
        // A default nickname refused with -2 is tried once more with a fresh identifier. That
        // second call has no failure callback, so the attempts end there.
        ChangeNickname(fallback, nullptr, [self](int code) {
            UserManager* u = self.get();
            if (u && code == -2) u->ChangeNickname(u->ResetUUID(), nullptr, nullptr);
        });
    } else {
        m_nickname = newNickname;
        OnNicknameChanged.Invoke(m_nickname);
    }
    OnSignIn.Invoke(true);
    // Stopping first keeps a repeated sign-in from leaving two upload loops running.
    stopServerRoutine();
    m_serverRoutine = StartCoroutine(serverRoutine());
    // Comes after the token and the flags are stored, because the request sends m_token and the
    // answer is judged by those flags.
    LoadFromServer();
}

void UserManager::OnSignInFaildEvent() {
    OnSignIn.Invoke(false);
}

void UserManager::SignOut() {
    changeScene(kIntroScene);
    if (ServerManager* server = ServerManager::Instance()) server->SignOut(true);
    GameServicesSignIn::SignOut();
    m_isRestartFlag = true;
    stopServerRoutine();
}

void UserManager::stopServerRoutine() {
    if (m_serverRoutine) StopCoroutine(m_serverRoutine);
    // Clearing the handle makes a second stop harmless and lets the next sign-in store a new one.
    m_serverRoutine = {};
}

// The local nickname changes only after the server has accepted it. The leaderboard entry is then
// renamed, listeners are told, and the caller's success action runs last, when m_nickname already
// holds the new value.
void UserManager::ChangeNickname(const std::string& str, std::function<void()> successAction,
                                 std::function<void(int)> failedAction) {
    ServerManager* server = ServerManager::Instance();
    if (!server) return;
    engine::Weak<UserManager> self(this);
    server->RequestChangeNickname(
        m_token, str,
        [self, str, successAction] {
            UserManager* u = self.get();
            if (!u) return;
            u->m_nickname = str;
            if (ServerManager* s = ServerManager::Instance()) s->ChangeLeaderboard(u->m_token, str);
            u->OnNicknameChanged.Invoke(u->m_nickname);
            if (successAction) successAction();
        },
        [failedAction](int code) {
            if (failedAction) failedAction(code);
        });
}

// ---- the server copy --------------------------------------------------------------------------------------

void UserManager::LoadFromServer() {
    ServerManager* server = ServerManager::Instance();
    // A silent load is dropped without a notice when there is no network or no sign-in;
    // connectRoutine asks again while no load has been settled.
    if (!Reachability::IsReachable() || !server || !server->IsSignIn()) return;
    engine::Weak<UserManager> self(this);
    server->LoadFromServer(
        m_token,
        [self](const std::optional<std::string>& text) {
            if (UserManager* u = self.get()) u->onLoadAnswer(text, true);
        },
        [self](int code) {
            if (UserManager* u = self.get()) u->OnLoadFailedEvent(code, true);
        });
}

// Keeps one pair of callbacks in members, because the answer is handled by coroutines that start
// later. A second call before the answer replaces the pair, and finishLoad or the failure notice
// clears it.
void UserManager::LoadFromServerWithPopup(std::function<void()> onSuccess, std::function<void()> onFailed) {
    ServerManager* server = ServerManager::Instance();
    if (!server) return;
    m_onLoadSuccess = std::move(onSuccess);
    m_onLoadFailed = std::move(onFailed);
    engine::Weak<UserManager> self(this);
    server->LoadFromServer(
        m_token,
        [self](const std::optional<std::string>& text) {
            if (UserManager* u = self.get()) u->onLoadAnswer(text, false);
        },
        [self](int code) {
            if (UserManager* u = self.get()) u->OnLoadFailedEvent(code, false);
        });
}

void UserManager::OnLoadFailedEvent(int code, bool silent) {
    engine::Log::Tagged("User Manager", "loading the server copy failed with {0}", code);
    // Retries apply only until a load has been settled for this sign-in; they go through
    // LoadFromServer and are therefore silent.
    if (!m_isLoadWithSignin && m_requestCount < kMaxLoadRetries) {
        ++m_requestCount;
        LoadFromServer();
        return;
    }
    if (silent) return;
    // The object is passed as a parameter and not captured: a coroutine's parameters are copied
    // into its frame, while captures live in the lambda object, which is gone after the first
    // suspension. The other coroutine lambdas below follow the same rule.
    StartCoroutine([](UserManager* self) -> engine::Routine {
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        co_await focused(self->m_isFocusing);
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK));
        // Moved to a local before the members are cleared, so the callback can start another load
        // and store new callbacks without losing them.
        auto failed = std::move(self->m_onLoadFailed);
        self->m_onLoadSuccess = nullptr;
        self->m_onLoadFailed = nullptr;
        if (failed) failed();
    }(this));
}

void UserManager::onLoadAnswer(std::optional<std::string> text, bool silent) {
    StartCoroutine(reconcile(std::move(text), silent));
}

// Takes the success callback out and empties both members before calling it, so it runs once and
// may itself request another load. The explicit null is needed because a moved-from std::function
// has no specified content.
void UserManager::finishLoad() {
    auto success = std::move(m_onLoadSuccess);
    m_onLoadSuccess = nullptr;
    m_onLoadFailed = nullptr;
    if (success) success();
}

// Decides between the local record and the server copy. The order of the tests matters: a changed
// user comes first, then a missing copy, then a changed token, and only then the plain comparison
// of SaveVersion. Each path ends in finishLoad. `silent` suppresses just the notice that both
// sides agree; a replacement during play is still announced.
engine::Routine UserManager::reconcile(std::optional<std::string> text, bool silent) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    // Nothing is applied or shown until the application has focus, since the answer may arrive
    // while it is in the background.
    co_await focused(m_isFocusing);

    // A server copy that is not a readable profile counts as none: the local record stays and
    // replaces it with the next upload.
    std::optional<UserData> server;
    if (text) {
        std::string problem;
        server = UserData::FromJson(*text, &problem);
        if (!server)
            engine::Log::Error("UserManager - the server copy is not a readable profile: {0}", problem);
    }
    // A record replaced in the middle of a stage has to go through a notice and a scene change;
    // outside play it can be read in directly.
    const bool inPlay = GameScene::IsActive;

    // The user changed, so the higher SaveVersion wins and a tie goes to the server: server 5
    // against local 5 takes the server copy, server 4 against local 5 keeps the local one.
    if (m_isIDChangedFlag) {
        UserData candidate =
            server && server->SaveVersion >= m_mainUserData.SaveVersion ? *server : m_mainUserData;
        // The notice is skipped when the chosen record equals the current one, as nothing would
        // change for the player.
        if (inPlay && !(candidate == m_mainUserData)) {
            StartCoroutine(updateUserDataWithPopup(candidate, true));
        } else {
            ReadUserData(candidate);
            Save(false, false);
        }
        m_isLoadWithSignin = true;
        m_isIDChangedFlag = false;
        m_isDataChangedFlag = false;
        finishLoad();
        co_return;
    }
    if (!server) {
        m_isLoadWithSignin = true;
        m_isDataChangedFlag = false;
        if (!silent && inPlay) NoticePopup::OneButtonShow(-1, kTextSynced);
        finishLoad();
        co_return;
    }
    // The same user came back with a new token, so the versions are not compared: the copy is set
    // aside in m_tempUserData for the player to decide. m_isDataChangedFlag holds back uploads
    // meanwhile, and m_isLoadWithSignin is set only by the answer. Outside play the question waits
    // for a call to ChooseUserDataWithPopup.
    if (m_isTokenChangedFlag) {
        m_tempUserData = *server;
        m_isDataChangedFlag = true;
        finishLoad();
        m_isTokenChangedFlag = false;
        if (inPlay) ChooseUserDataWithPopup();
        co_return;
    }
    m_isLoadWithSignin = true;
    // The higher version wins: server 7 against local 9 keeps the local record and saves it,
    // server 9 against local 7 takes the server copy. Equal versions change nothing.
    if (server->SaveVersion < m_mainUserData.SaveVersion) {
        if (!silent && inPlay) NoticePopup::OneButtonShow(-1, kTextSynced);
        Save(true, false);
    } else if (server->SaveVersion > m_mainUserData.SaveVersion) {
        if (inPlay) {
            // The record is copied into the new coroutine, because `server` is a local of this one
            // and ends with it.
            StartCoroutine(updateUserDataWithPopup(*server, false));
        } else {
            ReadUserData(*server);
            Save(false, false);
        }
    } else if (!silent && inPlay) {
        NoticePopup::OneButtonShow(-1, kTextSynced);
    }
    finishLoad();
    m_isTokenChangedFlag = false;
}

// Announces the replacement and applies it only when the player presses the button. `newData` is
// taken by value, and copied again into the button's closure, because both the caller and this
// routine have ended by then.
engine::Routine UserManager::updateUserDataWithPopup(UserData newData, bool isIDChanged) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    co_await focused(m_isFocusing);
    // Play stops while the notice is open, so the stage does not run on with a record about to be
    // replaced.
    if (GameScene* scene = GameScene::Instance()) scene->pausePlay(true);
    engine::Weak<UserManager> self(this);
    int id = isIDChanged ? static_cast<int>(NoticeDescription::E_Resume_Login) : kTextServerData;
    NoticePopup::OneButtonShow(-1, id, [self, newData, isIDChanged] {
        UserManager* u = self.get();
        if (!u) return;
        if (isIDChanged) u->m_isIDChangedFlag = false;
        changeScene(kLoadingScene);
        u->ReadUserData(newData);
        u->Save(false, false);
    });
}

// Returns true when the question will be asked: a stage is in play and an undecided server copy is
// held. Otherwise nothing is started and the copy, if there is one, stays for a later call.
bool UserManager::ChooseUserDataWithPopup() {
    if (!GameScene::IsActive || !m_isDataChangedFlag || !m_tempUserData) return false;
    StartCoroutine(chooseUserDataRoutine());
    return true;
}

engine::Routine UserManager::chooseUserDataRoutine() {
    co_await engine::WaitForSeconds(kFaultDelaySeconds);
    co_await focused(m_isFocusing);
    // Checked again after the waits, as an earlier question may have been answered and the copy
    // released meanwhile.
    if (!m_tempUserData) co_return;
    // Adds the time of the server copy on a second line so the player can tell which state is on
    // offer.
    std::string message = text(kTextServerData) +
                          "\n[UTC: " + utcText(m_tempUserData->SaveTimeStamp, "%Y.%m.%d.%H.%M.%S") + "]";
    engine::Weak<UserManager> self(this);
    NoticePopup::TwoButtonShow(
        std::string(), message,
        [self] {
            UserManager* u = self.get();
            if (!u || !u->m_tempUserData) return;
            changeScene(kLoadingScene);
            u->ReadUserData(*u->m_tempUserData);
            u->Save(true, false);
            u->m_tempUserData.reset();
            u->m_isLoadWithSignin = true;
            u->m_isDataChangedFlag = false;
        },
        [self] {
            // Declining keeps the local record. Clearing m_isDataChangedFlag allows uploads again,
            // and m_isLoadWithSignin marks the load as settled, so later reconnects no longer
            // load.
            UserManager* u = self.get();
            if (!u) return;
            u->m_tempUserData.reset();
            u->m_isLoadWithSignin = true;
            u->m_isDataChangedFlag = false;
        });
}

void UserManager::SaveToServerWithPopup(std::function<void()> onSuccess, std::function<void()> onFailed) {
    ServerManager* server = ServerManager::Instance();
    if (!server || !server->IsSignIn()) return;
    // Three states are needed: empty while the request is out, then true or false. The state is
    // shared because the answer and the waiting routine may finish in either order.
    auto result = std::make_shared<std::optional<bool>>();
    server->SaveToServer(
        m_mainUserData.ToJson(), [result] { *result = true; }, [result](int) { *result = false; });
    StartCoroutine([](UserManager* self, std::shared_ptr<std::optional<bool>> result,
                      std::function<void()> ok, std::function<void()> failed) -> engine::Routine {
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        // The notice waits for both the answer and the focus, so a result that arrives in the
        // background is shown on return.
        auto arrived = [result, self] { return result->has_value() && self->m_isFocusing; };
        co_await engine::WaitUntil(arrived);
        if (**result) {
            NoticePopup::OneButtonShow(-1, static_cast<int>(Text::SAVE_SUCCESS));
            // Restarts the gap that serverRoutine measures and marks the record as uploaded, so
            // the routine does not send the same state again.
            self->m_lastSaveStamp = self->nowTimeStamp();
            self->m_isUpdateFlag = false;
            if (ok) ok();
        } else {
            NoticePopup::OneButtonShow(-1, static_cast<int>(Text::SAVE_FAIL));
            if (failed) failed();
        }
    }(this, result, std::move(onSuccess), std::move(onFailed)));
}

// ---- the periodic routine and the focus reconnect --------------------------------------------------------

engine::Routine UserManager::serverRoutine() {
    auto signedIn = [] {
        ServerManager* s = ServerManager::Existing();
        return s && s->IsSignIn();
    };
    if (!signedIn()) co_return;
    co_await engine::WaitForSecondsRealtime(kRoutineWaitSeconds);
    while (true) {
        // The round information once per sign-in, asked again until it has come.
        if (!m_isLeaderboardInitialized) GetLeaderboardInfo(nullptr, nullptr);
        // An account fault or an undecided server copy holds uploads back; sending the local
        // record now would replace the copy the player is still to choose about.
        bool blocked =
            m_isExpiredTokenFlag || m_isConnectLeavedFlag || m_isConnectBannedFlag || m_isDataChangedFlag;
        // All conditions must hold: upload possible, nothing blocking, a change waiting, and more
        // than 10 seconds since the last save. With a save at 100, a check at 110 waits and one at
        // 111 sends.
        if (IsPossibleUpload() && !blocked && nowTimeStamp() - m_lastSaveStamp > kUploadGapSeconds &&
            m_isUpdateFlag) {
            SaveToServer();
            co_await engine::WaitForSecondsRealtime(kRoutineWaitSeconds);
        }
        co_await engine::WaitForSecondsRealtime(kRoutineStepSeconds);
        if (!signedIn()) co_return;
        co_await engine::WaitForSecondsRealtime(kRoutineWaitSeconds);
    }
}

// The local save comes first and happens even when offline or signed out. m_isConneting then lets
// just one reconnect run at a time; connectRoutine clears it at its end.
void UserManager::Connect() {
    Save(false, false);
    ServerManager* server = ServerManager::Existing();
    if (!server || !server->IsSignIn() || m_isConneting) return;
    m_isConneting = true;
    StartCoroutine(connectRoutine());
}

engine::Routine UserManager::connectRoutine() {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
    co_await focused(m_isFocusing);
    // Once a load is settled a plain reconnect is enough. Until then the load is requested again,
    // because the two records have not been compared yet.
    if (m_isLoadWithSignin) {
        if (ServerManager* s = ServerManager::Instance()) s->Connect();
    } else {
        LoadFromServer();
    }
    m_isConneting = false;
}

// ---- account faults
// -----------------------------------------------------------------------------------------

void UserManager::onAccountFault(int code, const json& data) {
    if (code == ServerApi::Token) m_isExpiredTokenFlag = true;
    if (code == ServerApi::Leaved) m_isConnectLeavedFlag = true;
    if (code == ServerApi::Banned) m_isConnectBannedFlag = true;
    // A token fault comes with an empty object; storing it would wipe the dates kept for the
    // withdrawal notice.
    if (code != ServerApi::Token) m_tempOtherData = data;
    if (!GameScene::IsActive) return;  // shown when the stage next enters play
    if (code == ServerApi::Token) ExpiredTokenWithPopup();
    if (code == ServerApi::Leaved) ConnectLeavedWithPopup();
    if (code == ServerApi::Banned) ConnectBannedWithPopup();
}

// Returns whether a notice was started, so a caller can tell if one is on its way. The two methods
// after it work the same way for their own flags.
bool UserManager::ExpiredTokenWithPopup() {
    if (!m_isExpiredTokenFlag) return false;
    StartCoroutine(faultRoutine(ServerApi::Token));
    return true;
}
bool UserManager::ConnectLeavedWithPopup() {
    if (!m_isConnectLeavedFlag) return false;
    StartCoroutine(faultRoutine(ServerApi::Leaved));
    return true;
}
bool UserManager::ConnectBannedWithPopup() {
    if (!m_isConnectBannedFlag) return false;
    StartCoroutine(faultRoutine(ServerApi::Banned));
    return true;
}

// Shows the notice of one fault after a short delay and once the application has focus. A code
// that is neither Token nor Banned gets the withdrawal popup.
engine::Routine UserManager::faultRoutine(int code) {
    co_await engine::WaitForSeconds(kFaultDelaySeconds);
    co_await focused(m_isFocusing);
    if (code == ServerApi::Token) {
        // SignIn sends this stored token, so it is removed before the notice; the next start then
        // does not offer the expired one again.
        Preferences::DeleteKey(Preferences::QRV_TOKEN);
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_TOKEN), quitApp, NoticePopup::ORDER_TOP);
    } else if (code == ServerApi::Banned) {
        NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_BANNED), quitApp, NoticePopup::ORDER_TOP);
    } else {
        // Without the two dates (only the sign-in answers carry them) the text names none.
        int64_t asked = int64Of(m_tempOtherData, "request_time"), out = int64Of(m_tempOtherData, "out_time");
        std::string message = text(kTextWithdrawn);
        // Replaces the first occurrence of a three-character marker and leaves a text without it
        // unchanged. A missing date arrives as 0 and is written as "-".
        auto put = [&message](const char* marker, const std::string& value) {
            if (auto at = message.find(marker); at != std::string::npos) message.replace(at, 3, value);
        };
        put("{0}", asked > 0 ? utcText(asked, "%Y-%m-%d") : std::string("-"));
        put("{1}", out > 0 ? utcText(out, "%Y-%m-%d") : std::string("-"));
        // The cancel popup: confirm quits, cancel withdraws the withdrawal and signs in again.
        AccountRemoveCancelPopup::MainString = message;
        if (UIManager* ui = UIManager::Instance()) ui->ShowPopup(UIScreens::POPUP_ACCOUNT_REMOVE_CANCEL);
    }
}

// ---- withdrawal
// --------------------------------------------------------------------------------------------

void UserManager::RequestCancelWithdrawal(std::function<void()> onSuccess, std::function<void()> onFailed) {
    ServerManager* server = ServerManager::Instance();
    if (!server) return;
    auto answered = std::make_shared<bool>(false);
    engine::Weak<UserManager> self(this);
    server->RequestCancelWithdrawal(
        [self, answered] {
            // Clearing the flag is how success reaches the routine below, so it happens before
            // `answered` is set. A failure leaves the flag alone.
            if (UserManager* u = self.get()) u->m_isConnectLeavedFlag = false;
            *answered = true;
        },
        [answered](int) { *answered = true; });
    StartCoroutine([](UserManager* u, std::shared_ptr<bool> answered, std::function<void()> ok,
                      std::function<void()> failed) -> engine::Routine {
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        auto arrived = [answered, u] { return *answered && u->m_isFocusing; };
        co_await engine::WaitUntil(arrived);
        // Still set means the server refused or could not be reached. The notice's button quits
        // the application, and no sign-in is attempted.
        if (u->m_isConnectLeavedFlag) {
            NoticePopup::OneButtonShow(-1, static_cast<int>(Text::ERROR_NETWORK), quitApp,
                                       NoticePopup::ORDER_TOP);
            if (failed) failed();
            co_return;
        }
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        u->SignIn();
        if (ok) ok();
    }(this, answered, std::move(onSuccess), std::move(onFailed)));
}

void UserManager::RequestWithdrawalWithPopup(std::function<void()> onSuccess,
                                             std::function<void(int)> onFailed) {
    ServerManager* server = ServerManager::Instance();
    if (!server) return;
    engine::Weak<UserManager> self(this);
    server->RequestWithdrawal(
        kWithdrawalDelayDays,
        [self, onSuccess] {
            // The local data is deleted only after the server has accepted the withdrawal; the
            // caller's action runs next, and quitting comes last. On failure the data stays and
            // the error is shown.
            if (UserManager* u = self.get()) u->DeleteAll();
            if (onSuccess) onSuccess();
            quitApp();
        },
        [onFailed](int code) {
            NoticePopup::ErrorShow(code);
            if (onFailed) onFailed(code);
        });
}

// ---- leaderboards
// ------------------------------------------------------------------------------------------

namespace {
int64_t int64Value(const json& object, const char* key) {
    return int64Of(object, key);
}
}  // namespace

// Resets the weekly total when the board belongs to another round than the record. With a record
// at round 6 and a board at round 7, the score becomes 0 and the version 7; a second call then
// finds them equal and does nothing.
void UserManager::checkNewRound() {
    if (!m_weeklyLeaderboard || m_mainUserData.LeaderboardVersion == m_weeklyLeaderboard->round()) return;
    m_mainUserData.LeaderboardWeeklyScore = 0;
    m_mainUserData.LeaderboardVersion = m_weeklyLeaderboard->round();
    m_mainUserData.OldReceiveable = false;
    Save(false, true);
}

// Fetches the weekly round and rebuilds the boards from it. From round 2 on, the previous round's
// board is loaded first and `finish` runs only when that succeeds; otherwise
// m_isLeaderboardInitialized is not set here and serverRoutine keeps asking.
void UserManager::GetLeaderboardInfo(std::function<void()> onSuccess, std::function<void(int)> onFailed) {
    StartCoroutine(
        [](UserManager* u, std::function<void()> ok, std::function<void(int)> failed) -> engine::Routine {
            co_await engine::NextFrame{};
            co_await engine::NextFrame{};
            ServerManager* server = ServerManager::Instance();
            if (!server) co_return;
            engine::Weak<UserManager> self(u);
            server->GetLeaderBoardInfo(
                u->m_token, ServerManager::Weekly,
                [self, ok, failed](const json& info) {
                    UserManager* u = self.get();
                    if (!u) return;
                    int64_t round = int64Value(info, "round");
                    int64_t start = int64Value(info, "start_time"), end = int64Value(info, "end_time");
                    auto finish = [self, ok, round, start, end] {
                        UserManager* u = self.get();
                        if (!u) return;
                        // The weekly board is replaced by a new one, so a raw pointer to the old
                        // board must not be kept across this call. The manual board is created
                        // once and afterwards only gets a new refresh time.
                        u->m_weeklyLeaderboard =
                            std::make_shared<Leaderboard>(static_cast<int32_t>(round), start, end);
                        if (u->m_manuallyLeaderboard)
                            u->m_manuallyLeaderboard->refreshTime = u->nowTimeStamp();
                        else
                            u->m_manuallyLeaderboard =
                                std::make_shared<Leaderboard>(1, Leaderboard::kNoStart, Leaderboard::kNoEnd);
                        u->m_isLeaderboardInitialized = true;
                        u->OnLeaderboardInitialized.Invoke();
                        if (ok) ok();
                    };
                    // Round 1 has no predecessor to load, and a missing round reads as 0, so both
                    // finish directly.
                    if (round > 1)
                        u->GetPreLeaderBoardData(finish, failed);
                    else
                        finish();
                },
                [failed](int code) {
                    if (failed) failed(code);
                });
        }(this, std::move(onSuccess), std::move(onFailed)));
}

// Replaces the previous round's board on success and drops it on failure, so an outdated one is
// not shown as the last round.
void UserManager::GetPreLeaderBoardData(std::function<void()> onSuccess, std::function<void(int)> onFailed) {
    ServerManager* server = ServerManager::Instance();
    if (!server) return;
    engine::Weak<UserManager> self(this);
    server->GetPreLeaderboardRange(
        m_token, ServerManager::Weekly,
        [self, onSuccess](const json& list, const json& mine) {
            UserManager* u = self.get();
            if (!u) return;
            u->m_previousLeaderboard = std::make_shared<Leaderboard>(0, 0, 0);
            u->m_previousLeaderboard->RefreshUser(list, mine);
            if (onSuccess) onSuccess();
        },
        [self, onFailed](int code) {
            if (UserManager* u = self.get()) u->m_previousLeaderboard.reset();
            if (onFailed) onFailed(code);
        });
}

// Tells whether scores of this type can be handled now. Connection, upload permission and a
// nickname are needed for each type; the two known boards must also exist and have a start that
// differs from their end. An answer without both times gives 0 and 0, which counts as no open
// round.
bool UserManager::IsLeaderboardUpdate(int lb_type) const {
    if (!Reachability::IsReachable() || !IsPossibleUpload() || m_nickname.empty()) return false;
    if (lb_type != ServerManager::Weekly && lb_type != ServerManager::Manually) return true;
    const Leaderboard* board =
        lb_type == ServerManager::Weekly ? m_weeklyLeaderboard.get() : m_manuallyLeaderboard.get();
    return board && board->startTime() != board->endTime();
}

// The manual board receives the score as given, while the weekly board receives a running total.
// With 1200 stored and a new score of 300, 1500 is sent, and the stored value becomes 1500 only
// after the server accepts it.
void UserManager::UpdateLeaderboard(int type, int64_t score) {
    ServerManager* server = ServerManager::Instance();
    if (!server) return;
    if (type == ServerManager::Manually) {
        server->SaveLeaderboard(m_token, m_nickname, type, score, nullptr, nullptr);
        return;
    }
    if (type != ServerManager::Weekly) return;
    engine::Weak<UserManager> self(this);
    auto submit = [self, score] {
        UserManager* u = self.get();
        ServerManager* s = ServerManager::Instance();
        if (!u || !s) return;
        // Has to run before the total is formed, or points of the previous round would be added to
        // the new one.
        u->checkNewRound();
        const int32_t round = u->m_mainUserData.LeaderboardVersion;
        s->SaveLeaderboard(
            u->m_token, u->m_nickname, ServerManager::Weekly,
            u->m_mainUserData.LeaderboardWeeklyScore + score,
            [self, score, round] {
                UserManager* u = self.get();
                // Only when the round is still the one the total was sent for.
                if (!u || u->m_mainUserData.LeaderboardVersion != round) return;
                u->m_mainUserData.LeaderboardWeeklyScore += score;
                u->Save(false, true);
            },
            nullptr);
    };
    // Once the round is over its successor is fetched first, so `submit` compares the record with
    // the new board.
    if (m_weeklyLeaderboard && m_weeklyLeaderboard->IsTimeOver())
        GetLeaderboardInfo(submit, nullptr);
    else
        submit();
}

// Refreshes one board from the server. Both boards must exist already, which GetLeaderboardInfo
// sees to; otherwise the failure callback gets kNoConnection straight away.
void UserManager::GetLeaderBoardData(int type, std::function<void()> onSuccess,
                                     std::function<void(int)> onFailed) {
    ServerManager* server = ServerManager::Instance();
    if (!server || !m_weeklyLeaderboard || !m_manuallyLeaderboard) {
        if (onFailed) onFailed(ServerApi::kNoConnection);
        return;
    }
    engine::Weak<UserManager> self(this);
    auto fetch = [self, type, onSuccess, onFailed] {
        UserManager* u = self.get();
        ServerManager* s = ServerManager::Instance();
        if (!u || !s) return;
        s->GetLeaderboardRange(
            u->m_token, type,
            [self, type, onSuccess](const json& list, const json& mine) {
                UserManager* u = self.get();
                if (!u) return;
                // Looked up when the answer arrives and not captured earlier, because the weekly
                // board may have been replaced since the request.
                Leaderboard* board = type == ServerManager::Weekly ? u->m_weeklyLeaderboard.get()
                                                                   : u->m_manuallyLeaderboard.get();
                if (!board) return;
                board->RefreshUser(list, mine);
                // Runs after the refresh and before the caller's action, so that action already
                // sees the weekly score of the current round.
                if (type == ServerManager::Weekly) u->checkNewRound();
                if (onSuccess) onSuccess();
            },
            onFailed);
    };
    if (type == ServerManager::Weekly && m_weeklyLeaderboard->IsTimeOver())
        GetLeaderboardInfo(fetch, onFailed);
    else
        fetch();
}

// Loads the manual board and, only if that succeeds, the weekly one, then reports once for both.
// `results` holds an empty value for each request still open, which is what the routine below
// waits on.
void UserManager::GetLeaderBoardData(std::function<void()> onSuccess, std::function<void()> onFailed) {
    if (!m_weeklyLeaderboard || !m_manuallyLeaderboard) {
        if (onFailed) onFailed();
        return;
    }
    auto results = std::make_shared<std::pair<std::optional<bool>, std::optional<bool>>>();
    engine::Weak<UserManager> self(this);
    GetLeaderBoardData(
        ServerManager::Manually,
        [self, results] {
            results->first = true;
            if (UserManager* u = self.get())
                u->GetLeaderBoardData(
                    ServerManager::Weekly, [results] { results->second = true; },
                    [results](int) { results->second = false; });
        },
        [results](int) {
            // The weekly request is not sent in this case, so both halves are settled here; with
            // the second left empty the routine would wait forever.
            results->first = false;
            results->second = false;
        });
    StartCoroutine([](UserManager* u, std::shared_ptr<std::pair<std::optional<bool>, std::optional<bool>>> r,
                      std::function<void()> ok, std::function<void()> failed) -> engine::Routine {
        co_await engine::NextFrame{};
        co_await engine::NextFrame{};
        auto answered = [r, u] { return r->first.has_value() && r->second.has_value() && u->m_isFocusing; };
        co_await engine::WaitUntil(answered);
        // Success needs both halves: true with false counts as a failure, even though the manual
        // board has been refreshed by then.
        if (*r->first && *r->second) {
            if (ok) ok();
        } else if (failed) {
            failed();
        }
    }(this, results, std::move(onSuccess), std::move(onFailed)));
}
