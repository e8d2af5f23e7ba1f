#pragma once
// The player's profile for the whole run: the current record, its save file per account, the
// profile values with their change events, the save rules, the economy (rubies, items, balls,
// stars, reward grants) and the interstitial-advert rule.
//
// Every change goes through an accessor here, raises its event synchronously and is on disk when
// the accessor returns (Save writes the whole record through an atomic replace). Save does nothing
// before Initialize. Everything runs on the main thread.
//
// The save file of account U is DataFolder::FileFor(U, ".json"), "MAIN.json" for a guest. Account
// IDs come from outside, so they go through DataFolder::SafeFileName: a plain ID (letters, digits,
// '-', '_', inner dots) keeps its name, anything else is escaped and can never leave the folder.
//
// A save file that cannot be read (not JSON, a value of the wrong kind) is logged and the record in
// memory stays as it was; the file is kept on disk, and moved aside to "<name>.corrupt" only when a
// save is about to replace it. A failed write is logged; the record stays in memory and the next
// save tries again.
//
// The game-server side (sign-in state, uploads, customer-service rewards) reaches the profile
// through `serverHooks`, filled in by the sign-in service; while they are empty the player is never
// signed in to the game server and nothing is uploaded.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/SceneService.h"
#include "engine/core/Event.h"
#include "profile/CSReward.h"
#include "profile/Helper.h"
#include "profile/Reward.h"
#include "profile/UserData.h"

class Leaderboard;

class UserManager : public SceneService<UserManager> {
  public:
    static constexpr const char* kObjectName = "UserManager";
    /// Adverts the player may watch per UTC day in the bonus popup.
    static constexpr int kDailyADCount = 3;

    // ---- change events -------------------------------------------------------------------------
    engine::Event<bool> OnSignIn;
    engine::Event<int> OnRubyChanged;
    /// One event per item type (Item::Type order); the argument is the new stock.
    std::array<engine::Event<int>, 4> OnItemsChanged;
    engine::Event<int> OnBallListChanged;
    engine::Event<int> OnBallTypeChanged;
    engine::Event<> OnLeaderboardInitialized;
    engine::Event<const std::string&> OnNicknameChanged;

    // ---- the game-server side ------------------------------------------------------------------
    /// What the profile needs from the game server. Each hook may be empty (not signed in / nothing
    /// to send to). Results arrive on the main thread; `code` follows the server's convention
    /// (above 0 success, otherwise the failure code).
    struct ServerHooks {
        /// Signed in to the game server.
        std::function<bool()> isSignIn;
        /// "/game/save" with the record's JSON text; `done(true)` once it is stored on the server.
        std::function<void(const std::string& gameData, std::function<void(bool)> done)> saveGame;
        /// "/game/reward": the customer-service rewards waiting for the player (a JSON array).
        std::function<void(std::function<void(int code, const nlohmann::json& data)> done)> getReward;
        /// "/game/receive": tells the server that reward `code` is being received.
        std::function<void(const std::string& code,
                           std::function<void(int code, const nlohmann::json& data)> done)>
            receiveReward;
    };
    ServerHooks serverHooks;

    // ---- service and persistence ---------------------------------------------------------------
    /// Loads the profile of the remembered account; once per run (a second call does nothing,
    /// unless a restart is pending: then the service first returns to a fresh guest).
    void Initialize();
    bool IsInitialization() const { return m_isInitialization; }
    /// Makes `newData` the current record, or, without one, reads the current account's file (the
    /// defaults when there is none; the record stays as it was when the file cannot be read).
    void ReadUserData(std::optional<UserData> newData = std::nullopt);
    /// Writes the current record to its file. `isUpdate` first stamps a new version and the time of
    /// the corrected clock; `isServer` also starts an upload when one is possible.
    void Save(bool isServer, bool isUpdate);
    /// The save file of account `uID` ("MAIN" for an empty ID), inside the data folder; empty when
    /// there is no data folder.
    static std::filesystem::path GetFileNameWithKey(const std::string& uID);
    /// Makes `newUserID` the current account. A guest's progress moves into it unless the account
    /// already has a newer local copy; from another account, the old record is saved first.
    void SwitchID(const std::string& newUserID);
    /// Back to the state before Initialize, as a guest (after sign-out). Keeps "QRV_SIGNIN" and the
    /// account files; clears every other preference and the guest file.
    void Restart();
    /// Clears every preference (after account withdrawal); the save files stay.
    void DeleteAll();
    /// True when no account ID is remembered.
    bool IsGuest() const;

    const std::string& UserID() const { return m_userID; }
    const std::string& Token() const { return m_token; }
    const std::string& Nickname() const { return m_nickname; }
    int64_t SaveVersion() const { return m_mainUserData.SaveVersion; }
    int LeaderboardVersion() const { return m_mainUserData.LeaderboardVersion; }
    /// The leaderboards have been read since start-up (OnLeaderboardInitialized was raised).
    bool IsLeaderboardInitialized() const { return m_isLeaderboardInitialized; }

    // ---- online seams (the sign-in flows build on these) ---------------------------------------
    /// Internet reachable, signed in to the game server, and the server copy reconciled since.
    bool IsPossibleUpload() const;
    /// Uploads the record when an upload is possible; a failure marks it for a retry.
    void SaveToServer();
    /// Focus came back: saves without a new version (the reconnect check follows with sign-in).
    void Connect();
    bool IsLoadWithSignin() const { return m_isLoadWithSignin; }
    bool IsUpdateFlag() const { return m_isUpdateFlag; }
    /// Set by sign-out: the next Initialize restarts as a guest.
    void setIsRestartFlag(bool value) { m_isRestartFlag = value; }

    /// Whether this run found the player's save file, the preference store or the protected storage
    /// unreadable (each logged where it was read): the game went on from defaults, the file is
    /// kept, and the next save moves it aside. The stage tells the player once and clears it.
    bool IsUnreadableSave() const { return m_isUnreadableSaveFlag; }
    void ClearUnreadableSave() { m_isUnreadableSaveFlag = false; }

    // ---- sign-in, cloud save and account faults ---------------------------------------------------
    // Implemented with the game-server client, in online/UserManagerServer.cpp. Notices and popups
    // of these flows open only while the game scene is in play (GameScene::IsActive); one that
    // arrives earlier waits for the stage's calls on entering play.

    /// Starts the sign-in chain with the remembered token (nothing while one runs or signed in).
    void SignIn();
    /// Back to the first scene; signed out ("QRV_SIGNIN" 0), restarting as a guest.
    void SignOut();
    /// Silent reconciliation with the server copy (retried at once, at most 5 times per run).
    void LoadFromServer();
    /// The same with notices, for the information popup's sync button.
    void LoadFromServerWithPopup(std::function<void()> onSuccess, std::function<void()> onFailed);
    /// Uploads with a result notice (43 or 44), for the information popup's save button.
    void SaveToServerWithPopup(std::function<void()> onSuccess, std::function<void()> onFailed);
    /// Account withdrawal after 30 days: on success clears the preferences and quits.
    void RequestWithdrawalWithPopup(std::function<void()> onSuccess, std::function<void(int)> onFailed);
    /// Cancels a pending withdrawal and signs in again.
    void RequestCancelWithdrawal(std::function<void()> onSuccess, std::function<void()> onFailed);
    /// Registers `str` as the nickname on the server and on both leaderboards.
    void ChangeNickname(const std::string& str, std::function<void()> successAction,
                        std::function<void(int)> failedAction);
    // Account-state checks, called by the stage on entering play in this order: each returns true
    // when it started its pending popup.
    bool ExpiredTokenWithPopup();
    bool ConnectLeavedWithPopup();
    bool ConnectBannedWithPopup();
    bool ChooseUserDataWithPopup();
    /// Whether a server copy waits for the player's choice.
    bool IsDataChangedFlag() const { return m_isDataChangedFlag; }
    bool IsExpiredTokenFlag() const { return m_isExpiredTokenFlag; }
    bool IsConnectLeavedFlag() const { return m_isConnectLeavedFlag; }
    bool IsConnectBannedFlag() const { return m_isConnectBannedFlag; }
    int64_t LastSaveStamp() const { return m_lastSaveStamp; }

    // ---- leaderboards (online/UserManagerServer.cpp) --------------------------------------------
    /// Fetches the weekly round information (and, from round 2 on, the previous round's top three).
    void GetLeaderboardInfo(std::function<void()> onSuccess, std::function<void(int)> onFailed);
    /// Whether a score of that type may be submitted now.
    bool IsLeaderboardUpdate(int lb_type) const;
    /// Submits a score: the weekly sum grows by `score` once the server took the new total; the
    /// manual board takes `score` as it is.
    void UpdateLeaderboard(int type, int64_t score);
    /// Refreshes both leaderboards (manual first); fails at once when either does not exist.
    void GetLeaderBoardData(std::function<void()> onSuccess, std::function<void()> onFailed);
    void GetLeaderBoardData(int type, std::function<void()> onSuccess, std::function<void(int)> onFailed);
    void GetPreLeaderBoardData(std::function<void()> onSuccess, std::function<void(int)> onFailed);
    Leaderboard* WeelyLeaderboard() const { return m_weeklyLeaderboard.get(); }
    Leaderboard* ManuallyLeaderboard() const { return m_manuallyLeaderboard.get(); }
    Leaderboard* PreviousLeaderboard() const { return m_previousLeaderboard.get(); }
    int64_t LeaderboardWeeklyScore() const { return m_mainUserData.LeaderboardWeeklyScore; }

    // ---- profile values ------------------------------------------------------------------------
    int Stage() const { return m_mainUserData.Stage; }
    /// A new value also resets TryCount and is saved for the server too.
    void SetStage(int value);
    int TryCount() const { return m_mainUserData.TryCount; }
    void SetTryCount(int value);
    int BallType() const { return m_mainUserData.BallType; }
    void SetBallType(int value);
    int GuideType() const { return m_mainUserData.GuideType; }
    void SetGuideType(int value);
    bool OldReceiveable() const { return m_mainUserData.OldReceiveable; }
    /// Always saves, even for the same value.
    void SetOldReceiveable(bool value);
    /// A copy of the owned ball IDs, in the order they were obtained.
    std::vector<int> BallList() const { return m_mainUserData.BallList; }
    int Coin() const { return m_mainUserData.Coin; }
    int64_t BonusTimeStamp() const { return m_mainUserData.BonusTimeStamp; }
    /// Adverts left today, after the daily refill (a new UTC day of the corrected clock refills it
    /// to kDailyADCount and saves; a clock that goes back never refills).
    int ADCount();
    /// Always saves.
    void SetADCount(int value);
    /// Whole days since 1970-01-01 of the corrected clock, in UTC.
    int GetToday() const;
    /// The next refill: midnight UTC after the day of the last one.
    DateTime TomorrowTimeDate() const;
    /// Store-review requests still allowed ("QRV_REVIEW", default 2).
    int ReviewCount() const;
    void SetReviewCount(int value);
    /// Whether to ask for a store review after clearing `stage`: the internet is reachable, a
    /// request is still allowed and the stage is one of the design table's review stages.
    bool IsReview(int stage) const;
    /// The record's identifier; a new short one is issued (and saved) on the first read.
    std::string UUID();
    /// A newly issued short identifier (the old one in the device store is dropped), not stored in
    /// the record.
    std::string ResetUUID();

    // ---- economy -------------------------------------------------------------------------------
    /// Adds `value` rubies (negative to spend; never refused, never clamped) and records `log` as
    /// the analytics place. Returns the new balance.
    int ModifyRuby(int value, const std::string& log);
    bool IsConsumableRuby(int ruby) const { return m_mainUserData.Coin >= ruby; }
    /// Pays `number` times the item's price and adds the items; false (and nothing changes) when
    /// the balance does not cover it.
    bool BuyItem(int iType, int number);
    /// Adds to the stock of an item type (0 to 3; other types are refused with a log line).
    void AddItem(int iType, int number);
    /// Takes one item; false when the type has no stock.
    bool UseItem(int iType);
    /// The stock of a type, 0 for a type beyond the list.
    int GetItem(int iType) const;
    /// Grants a bundle's rubies and items, each saved by itself; ball entries are the caller's.
    void AddReward(const Reward& reward, const std::string& log);
    /// Adds a ball skin; false when it was owned already.
    bool GainBall(int id);
    /// Records the stars of stage `index` (1 or more): a new stage only right after the last one
    /// with stars, an old one only when the stars rise.
    void SetStar(int index, int star);
    /// Stars of stage `index`, 0 when none.
    int GetStar(int index) const;
    /// All stars together.
    int GetStars() const;
    /// The decoded stars, stage 1 first.
    const std::vector<int>& StarList() const { return m_starList; }
    /// Whether an interstitial advert is due now (a random draw against the design table).
    bool IsShowAD() const;
    /// Sets the time of the last hourly gift (Unix seconds) without saving.
    void ModifyBonusTimeStamp(int64_t value) { m_mainUserData.BonusTimeStamp = value; }
    /// Fetches the customer-service rewards waiting for the player (cached until claimed).
    void GetCSReward(std::function<void()> onSuccess, std::function<void(int)> onFailed);
    /// Claims reward `code` from the cache once the server agrees.
    void ReceiveCSReward(const std::string& code, std::function<void(const CSReward&)> onSuccess,
                         std::function<void()> onFailed);
    /// Applies a claimed customer-service reward package by package and saves for the server. A
    /// ball already owned becomes the design table's replacement rubies. Returns the packages as
    /// granted, for the reward popup.
    std::vector<RewardPackage> ApplyCSReward(const CSReward& reward);
    const std::vector<CSReward>& CSRewardList() const { return m_csRewardList; }

    /// The current record.
    const UserData& data() const { return m_mainUserData; }

  protected:
    void OnApplicationFocus(bool hasFocus) override;

    /// Keeps m_starList in step with the record's Star text.
    void renewStarList();
    /// The record in the file at `path`: the defaults when there is none, nullopt (logged, and the
    /// file remembered as bad) when it cannot be read.
    std::optional<UserData> readFile(const std::filesystem::path& path);
    bool writeFile(const std::filesystem::path& path, const UserData& data);
    void removeFile(const std::filesystem::path& path);
    int64_t nowTimeStamp() const;

    UserData m_mainUserData;
    std::vector<int> m_starList;
    std::string m_userID;
    std::string m_token;
    std::string m_nickname;
    bool m_isInitialization = false;
    bool m_isRestartFlag = false;

    // State of the online flows (sign-in and cloud save, leaderboards).
    std::optional<UserData> m_tempUserData;
    nlohmann::json m_tempOtherData;
    bool m_isLoadWithSignin = false;
    bool m_isIDChangedFlag = false;
    bool m_isTokenChangedFlag = false;
    bool m_isDataChangedFlag = false;
    bool m_isExpiredTokenFlag = false;
    bool m_isUnreadableSaveFlag = false;
    bool m_isPreferencesChecked = false;
    bool m_isConnectLeavedFlag = false;
    bool m_isConnectBannedFlag = false;
    bool m_isLeaderboardInitialized = false;
    bool m_isUpdateFlag = false;
    int64_t m_lastSaveStamp = 0;
    int m_requestCount = 0;
    bool m_isFocusing = true;
    std::vector<CSReward> m_csRewardList;
    bool m_isConneting = false;
    std::shared_ptr<Leaderboard> m_weeklyLeaderboard, m_manuallyLeaderboard, m_previousLeaderboard;
    void checkNewRound();
    engine::Coroutine m_serverRoutine;
    std::function<void()> m_onLoadSuccess, m_onLoadFailed;

    // The server flows (online/UserManagerServer.cpp).
    void activateServer();
    void OnSignInEvent(const std::string& newNickname, const std::string& newToken,
                       const std::string& newUserID);
    void OnSignInFaildEvent();
    void onLoadAnswer(std::optional<std::string> text, bool silent);
    void OnLoadFailedEvent(int code, bool silent);
    engine::Routine reconcile(std::optional<std::string> text, bool silent);
    void finishLoad();
    engine::Routine updateUserDataWithPopup(UserData newData, bool isIDChanged);
    engine::Routine chooseUserDataRoutine();
    engine::Routine faultRoutine(int code);
    engine::Routine serverRoutine();
    engine::Routine connectRoutine();
    void onAccountFault(int code, const nlohmann::json& data);
    void stopServerRoutine();
    static void changeScene(const char* name);

    /// Save files that could not be read: moved aside before they are replaced or removed.
    std::set<std::filesystem::path> m_badFiles;
};
