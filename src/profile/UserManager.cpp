/*
 * Holds the player's record in memory, changes it through accessors and writes it whole to the
 * file of the current account. Initialize takes the account ID and token from the preferences and
 * loads the matching record; until that has run, Save returns at once. Setters change a field and
 * call Save, which can raise the version, start an upload and then write the file. Reading,
 * writing and removing files share a set of unreadable paths, so a damaged file is moved aside
 * before its name is used again. The star text and the decoded star list are two forms of the same
 * data: loading rebuilds the list, and recording stars changes both.
 */
#include "profile/UserManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "app/AnalyticsUtility.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/DeviceClock.h"
#include "platform/DeviceTools.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProtectedStorage.h"
#include "platform/Reachability.h"
#include "profile/Item.h"
#include "profile/Preferences.h"
#include "profile/TimeManager.h"
#include "stage/data/StageData.h"

namespace fs = std::filesystem;

namespace {
// Takes the place of the account ID for a guest, whose ID is the empty string.
constexpr const char* kGuestFileKey = "MAIN";
constexpr int kSecondsPerDay = 86400;
// A record is well under a KiB (the star text grows by one byte a stage); a file far larger is damaged.
constexpr size_t kMaxSaveFileBytes = 1u << 20;

// Analytics places of ruby changes: spending sends "RubySpend", gifts send "Reward", others nothing.
constexpr const char* kSpendPlaces[] = {"balladd", "lineclear", "rocket", "back", "ballskinbuy", "nickname"};
constexpr const char* kGiftPlaces[] = {"firstgift", "hourgift", "stargift", "weekranking"};

// The string is compared by content, not by pointer. N is deduced from the array, so a place can
// be added to a list without changing a count.
template <size_t N>
bool isOneOf(const std::string& s, const char* const (&list)[N]) {
    return std::any_of(std::begin(list), std::end(list), [&](const char* p) { return s == p; });
}

std::string fileLabel(const fs::path& path) {
    return path.filename().string();
}
}  // namespace

// ---- service and persistence -------------------------------------------------------------------------

void UserManager::Initialize() {
    // Restart leaves m_isInitialization false, so the check after this block lets the load run
    // again even if the service was already initialized. The flag is lowered first, so one
    // sign-out causes one restart.
    if (m_isRestartFlag) {
        m_isRestartFlag = false;
        Restart();
    }
    if (m_isInitialization) return;
    // Preferences that could not be read were started afresh: the player hears of it too (once a
    // run; a restart after sign-out does not tell again).
    if (!m_isPreferencesChecked && (PlayerPrefs::WasUnreadable() || ProtectedStorage::WasUnreadable()))
        m_isUnreadableSaveFlag = true;
    m_isPreferencesChecked = true;
    // The ID has to be in place before ReadUserData, which builds the file path from it.
    m_userID = Preferences::GetString(Preferences::QRV_USER_ID);
    m_token = Preferences::GetString(Preferences::QRV_TOKEN);
    ReadUserData();
    // Raised only after the load: an earlier Save would otherwise write the default record over
    // the player's file.
    m_isInitialization = true;
}

// An empty path means there is no data folder. The file methods each handle it: readFile gives the
// defaults, writeFile fails and removeFile does nothing.
fs::path UserManager::GetFileNameWithKey(const std::string& uID) {
    if (DataFolder::Path().empty()) return {};
    return DataFolder::FileFor(uID.empty() ? kGuestFileKey : uID, ".json");
}

std::optional<UserData> UserManager::readFile(const fs::path& path) {
    if (path.empty()) return UserData{};
    std::error_code ec;
    if (!fs::exists(path, ec)) return UserData{};
    std::optional<std::string> text = AtomicFile::Read(path, kMaxSaveFileBytes);  // logs when unreadable
    // This wording stays when no text could be read at all; FromJson puts its own reason here when
    // the text is there but unusable.
    std::string problem = "the file cannot be read";
    std::optional<UserData> data = text ? UserData::FromJson(*text, &problem) : std::nullopt;
    if (!data) {
        engine::Log::Error("UserManager - save file {0} is unreadable ({1}); it is kept as it is",
                           fileLabel(path), problem);
        // Remembering the path is what makes writeFile and removeFile move the file aside instead
        // of overwriting or deleting it.
        m_badFiles.insert(path);
        m_isUnreadableSaveFlag = true;
        return std::nullopt;
    }
    return data;
}

// True only when the record has reached the disk. SwitchID depends on this before it deletes the
// guest file.
bool UserManager::writeFile(const fs::path& path, const UserData& data) {
    if (path.empty()) {
        engine::Log::Error("UserManager - no data folder; the profile is not saved");
        return false;
    }
    if (m_badFiles.count(path)) {
        // Never replace a file we could not read without keeping it.
        if (!AtomicFile::MoveAside(path)) return false;
        // Forgotten only after the move worked. If the move fails, the path stays listed, nothing
        // is written, and the next save tries the move again.
        m_badFiles.erase(path);
    }
    return AtomicFile::Write(path, data.ToJson());  // a failure is logged there; the record stays in memory
}

void UserManager::removeFile(const fs::path& path) {
    if (path.empty()) return;
    if (m_badFiles.count(path)) {
        if (AtomicFile::MoveAside(path)) m_badFiles.erase(path);
        return;
    }
    // Removing a file that is already gone sets no error, so only a real failure is logged.
    std::error_code ec;
    fs::remove(path, ec);
    if (ec) engine::Log::Error("UserManager - cannot delete {0}: {1}", fileLabel(path), ec.message());
}

// When no record is passed in and the file is unreadable, newData is still empty after the read
// and the record in memory is left alone. The star list is rebuilt in either case, so it fits
// whichever record is now current.
void UserManager::ReadUserData(std::optional<UserData> newData) {
    if (!newData) newData = readFile(GetFileNameWithKey(m_userID));
    if (newData) m_mainUserData = std::move(*newData);
    renewStarList();
}

// The text "312" becomes {3, 1, 2}, with stage 1 at position 0. A bad character still takes up an
// entry, so list and text keep the same length; SetStar relies on that to use one position for
// both.
void UserManager::renewStarList() {
    m_starList.clear();
    if (!m_mainUserData.Star) return;
    // One digit per stage; anything else counts as no stars ("3a" is 3 and 0, not 3 and 49).
    for (char c : *m_mainUserData.Star) {
        bool digit = c >= '0' && c <= '9';
        if (!digit)
            engine::Log::Error("UserManager - the stars of stage {0} are not a digit; read as 0",
                               m_starList.size() + 1);
        m_starList.push_back(digit ? c - '0' : 0);
    }
}

// Unix seconds, from TimeManager while it exists. Without it the device clock is used, whose
// milliseconds are divided down.
int64_t UserManager::nowTimeStamp() const {
    if (TimeManager* clock = TimeManager::Instance()) return Helper::ToTimeStamp(clock->CurrentDate());
    return DeviceClock::UnixMillis() / 1000;
}

// The version and time are set first, so the upload and the file carry the same stamp. A failed
// upload does not hold back the local write.
void UserManager::Save(bool isServer, bool isUpdate) {
    if (!m_isInitialization) return;
    if (isUpdate) {
        m_mainUserData.SaveVersion += 1;
        m_mainUserData.SaveTimeStamp = nowTimeStamp();
    }
    if (isServer && IsPossibleUpload()) SaveToServer();
    writeFile(GetFileNameWithKey(m_userID), m_mainUserData);
}

void UserManager::SwitchID(const std::string& newUserID) {
    if (newUserID.empty()) {
        engine::Log::Error("UserManager - SwitchID without an account ID; the profile stays as it is");
        return;
    }
    fs::path guestFile = GetFileNameWithKey({});
    std::error_code ec;
    // A guest who has a file takes the progress along. A guest without one goes on to the plain
    // switch below, where the record is simply replaced by the account's.
    if (m_userID.empty() && !guestFile.empty() && fs::exists(guestFile, ec)) {
        // The live record is what the guest file holds; it also stands in when that file is unreadable.
        UserData kept = readFile(guestFile).value_or(m_mainUserData);
        fs::path accountFile = GetFileNameWithKey(newUserID);
        // The higher SaveVersion wins, and a tie goes to the guest: guest 12 against account 9
        // keeps the guest record, 9 against 9 does too, and 9 against 12 takes the account's. An
        // unreadable account file also leaves the guest record in place, and writeFile then moves
        // that file aside.
        if (fs::exists(accountFile, ec)) {
            std::optional<UserData> account = readFile(accountFile);
            if (account && account->SaveVersion > kept.SaveVersion) kept = std::move(*account);
        }
        m_userID = newUserID;
        ReadUserData(kept);
        Preferences::SetString(Preferences::QRV_USER_ID, newUserID);
        // The account must be remembered on disk before the guest copy goes, or a crash here would
        // start the next run as a guest without a file.
        Preferences::Flush();
        // The guest file goes only once the account file is written, so a failed write still
        // leaves the progress on disk. Writing directly instead of through Save keeps the version
        // as it was.
        if (writeFile(accountFile, m_mainUserData)) removeFile(guestFile);
        return;
    }
    // This must happen while m_userID still names the old account, because Save picks the file
    // from it. For a guest it is skipped, as it would create a guest file.
    if (!m_userID.empty()) Save(false, true);
    // An unreadable account file gives a fresh record rather than another account's progress; the
    // file itself is kept until a save replaces it.
    UserData next = readFile(GetFileNameWithKey(newUserID)).value_or(UserData{});
    // Set before any later Save, so the new record goes to the new account's file. Nothing is
    // written here; the file is first touched by the next change.
    m_userID = newUserID;
    ReadUserData(next);
    Preferences::SetString(Preferences::QRV_USER_ID, newUserID);
}

// The sign-in value is read before the preferences are wiped and put back after. m_badFiles is
// left as it is, so an unreadable account file is still moved aside if that account is saved again
// in this run.
void UserManager::Restart() {
    int signIn = Preferences::GetInt(Preferences::QRV_SIGNIN);
    Preferences::DeleteAll();
    Preferences::SetInt(Preferences::QRV_SIGNIN, signIn);
    Preferences::Flush();

    fs::path guestFile = GetFileNameWithKey({});
    std::error_code ec;
    if (!guestFile.empty() && fs::exists(guestFile, ec)) removeFile(guestFile);

    OnSignIn.Clear();
    OnRubyChanged.Clear();
    OnBallListChanged.Clear();
    OnBallTypeChanged.Clear();
    OnLeaderboardInitialized.Clear();
    for (auto& e : OnItemsChanged) e.Clear();

    m_isLeaderboardInitialized = false;
    m_weeklyLeaderboard.reset();  // the previous round's board stays
    m_manuallyLeaderboard.reset();
    m_mainUserData = UserData{};
    m_tempUserData.reset();
    m_isLoadWithSignin = false;
    m_isIDChangedFlag = false;
    m_isTokenChangedFlag = false;
    m_isDataChangedFlag = false;
    m_isExpiredTokenFlag = false;
    m_isConnectLeavedFlag = false;
    m_isConnectBannedFlag = false;
    m_tempOtherData = nullptr;
    m_csRewardList.clear();
    m_token.clear();
    m_userID.clear();
    m_requestCount = 0;
    stopServerRoutine();
    m_starList.clear();
    m_isFocusing = true;
    // Makes Save do nothing until Initialize has loaded a record again, so the defaults set above
    // are not written out.
    m_isInitialization = false;
}

void UserManager::DeleteAll() {
    Preferences::DeleteAll();
}

// Asks the preferences rather than m_userID, so the answer does not depend on Initialize having
// run.
bool UserManager::IsGuest() const {
    return !Preferences::HasKey(Preferences::QRV_USER_ID);
}

// ---- online seams -------------------------------------------------------------------------------------

bool UserManager::IsPossibleUpload() const {
    // The hook is tested before it is called, because calling an empty std::function throws. While
    // m_isLoadWithSignin is false nothing is uploaded, even for a player who is signed in.
    return m_isLoadWithSignin && serverHooks.isSignIn && serverHooks.isSignIn() &&
           Reachability::IsReachable();
}

void UserManager::SaveToServer() {
    if (!IsPossibleUpload() || !serverHooks.saveGame) return;
    // The answer can arrive after this service is gone; the weak reference then gives null and the
    // answer is dropped. The JSON text is made at the call, so changes made while the upload runs
    // are not part of it.
    engine::Weak<UserManager> self(this);
    serverHooks.saveGame(m_mainUserData.ToJson(), [self](bool ok) {
        UserManager* user = self.get();
        if (!user) return;
        if (ok) {
            // This is the time the answer came, not the time the upload began.
            user->m_lastSaveStamp = user->nowTimeStamp();
            user->m_isUpdateFlag = false;
        } else {
            user->m_isUpdateFlag = true;
        }
    });
}

void UserManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) {
        m_isFocusing = false;
        return;
    }
    // Connect runs only after focus was really lost. m_isFocusing starts true, so a first focus
    // event at start-up, or a repeated one, does nothing more.
    if (!m_isFocusing) Connect();
    m_isFocusing = true;
}

// ---- profile values -----------------------------------------------------------------------------------

void UserManager::SetStage(int value) {
    // An unchanged value returns early, so it neither raises SaveVersion nor writes the file.
    if (value == m_mainUserData.Stage) return;
    m_mainUserData.Stage = value;
    // Set directly rather than through SetTryCount, so the stage change is one save and one
    // version step.
    m_mainUserData.TryCount = 0;
    Save(true, true);
}

void UserManager::SetTryCount(int value) {
    if (value == m_mainUserData.TryCount) return;
    m_mainUserData.TryCount = value;
    Save(false, true);
}

void UserManager::SetBallType(int value) {
    if (value == m_mainUserData.BallType) return;
    m_mainUserData.BallType = value;
    // Listeners run before the save but already see the new value through BallType().
    OnBallTypeChanged.Invoke(value);
    Save(false, true);
}

void UserManager::SetGuideType(int value) {
    if (value == m_mainUserData.GuideType) return;
    m_mainUserData.GuideType = value;
    Save(false, true);
}

void UserManager::SetOldReceiveable(bool value) {
    m_mainUserData.OldReceiveable = value;
    Save(false, true);
}

int UserManager::GetToday() const {
    int64_t seconds = nowTimeStamp();
    // Whole days, rounded down also before 1970.
    int64_t day =
        seconds >= 0 ? seconds / kSecondsPerDay : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    return static_cast<int>(day);
}

// Not a plain getter: the first read on a new day changes the record and saves it.
int UserManager::ADCount() {
    int today = GetToday();
    // Missed days do not add up: after a week away the count is set to kDailyADCount once. A
    // smaller day number leaves both fields alone.
    if (today > m_mainUserData.Today) {
        m_mainUserData.Today = today;
        m_mainUserData.ADCount = kDailyADCount;
        Save(false, true);
    }
    return m_mainUserData.ADCount;
}

void UserManager::SetADCount(int value) {
    m_mainUserData.ADCount = value;
    Save(false, true);
}

DateTime UserManager::TomorrowTimeDate() const {
    // Works from the stored day, which ADCount moves on, so call that first if the day may have
    // changed. With Today at 1 it gives second 172800. The 64-bit cast matters, as the product
    // passes the int32_t range from day 24856.
    return Helper::ToDateTime((static_cast<int64_t>(m_mainUserData.Today) + 1) * kSecondsPerDay);
}

int UserManager::ReviewCount() const {
    return Preferences::GetInt(Preferences::QRV_REVIEW);
}

void UserManager::SetReviewCount(int value) {
    // Kept in the preferences, not in the record, so it takes no Save and is not part of the
    // uploaded text.
    if (value != ReviewCount()) Preferences::SetInt(Preferences::QRV_REVIEW, value);
}

// Only answers the question; nothing here lowers ReviewCount.
bool UserManager::IsReview(int stage) const {
    if (!Reachability::IsReachable() || ReviewCount() <= 0) return false;
    const std::vector<int>& stages = StageData::ReviewStageNumbers();
    return std::find(stages.begin(), stages.end(), stage) != stages.end();
}

std::string UserManager::UUID() {
    // An empty text counts as missing. Before Initialize the Save below does nothing, so an ID
    // issued that early lives only in memory and is lost when the record is loaded.
    if (!m_mainUserData.UUID || m_mainUserData.UUID->empty()) {
        m_mainUserData.UUID = DeviceTools::GetShortUniqueID();
        Save(false, true);
    }
    return *m_mainUserData.UUID;
}

std::string UserManager::ResetUUID() {
    // The stored key has to go before the new ID is asked for. The record is not touched, so
    // UUID() goes on giving the ID it holds.
    Preferences::DeleteKey(Preferences::QRV_UUID);
    Preferences::Flush();
    std::string id = DeviceTools::GetShortUniqueID();
    Preferences::Flush();
    return id;
}

// ---- economy ------------------------------------------------------------------------------------------

int UserManager::ModifyRuby(int value, const std::string& log) {
    // The place name alone chooses the event, not the sign of the value. Spending is sent without
    // its sign: -50 for "rocket" reports 50.
    if (isOneOf(log, kSpendPlaces))
        AnalyticsUtility::SendEvent("RubySpend", {"ruby", "place"}, {std::to_string(std::abs(value)), log});
    else if (isOneOf(log, kGiftPlaces))
        AnalyticsUtility::SendEvent("Reward", {"ruby", "place"}, {std::to_string(value), log});
    // Any negative change counts as consumption, whatever place was given.
    if (value < 0) {
        int spent = Preferences::GetInt(Preferences::STAT_RUBY_CONSUME);
        Preferences::SetInt(Preferences::STAT_RUBY_CONSUME, spent + std::abs(value));
    }
    // A grant from outside (a reward, customer service) must not wrap the balance round.
    int64_t sum = static_cast<int64_t>(m_mainUserData.Coin) + value;
    // The sum is made in 64 bits and then cut to the int32_t range: 2147483600 plus 100 is kept at
    // 2147483647. Zero is no limit here, so callers that must not overdraw check the balance
    // first, as BuyItem does.
    int64_t kept =
        std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (kept != sum)
        engine::Log::Error("UserManager - {0} rubies more would overflow the balance; it stays at {1}", value,
                           kept);
    m_mainUserData.Coin = static_cast<int32_t>(kept);
    OnRubyChanged.Invoke(m_mainUserData.Coin);
    Save(false, true);
    return m_mainUserData.Coin;
}

bool UserManager::BuyItem(int iType, int number) {
    // Only the four items, at least one of them: anything else would charge for nothing (or
    // pay rubies back and lower the stock) and still report a purchase.
    if (!Item::IsItem(iType) || number < 1) {
        engine::Log::Error("UserManager - buying {0} of item type {1} refused", number, iType);
        return false;
    }
    auto type = static_cast<Item::Type>(iType);
    // Multiplied in 64 bits so that a large number cannot wrap round to a small price. At a price
    // of 100, buying 3 needs a balance of at least 300.
    int64_t total = static_cast<int64_t>(Item::GetCost(type)) * number;
    if (m_mainUserData.Coin < total) return false;
    // The payment and the stock change each save by themselves, so one purchase raises SaveVersion
    // by two.
    ModifyRuby(static_cast<int>(-total), Item::GetPlace(type));
    AddItem(iType, number);
    return true;
}

void UserManager::AddItem(int iType, int number) {
    if (!Item::IsItem(iType)) {
        engine::Log::Error("UserManager - item type {0} does not exist; nothing added", iType);
        return;
    }
    auto index = static_cast<size_t>(iType);
    // An older record may hold fewer stocks: the missing ones start at 0.
    if (m_mainUserData.ItemList.size() <= index) m_mainUserData.ItemList.resize(index + 1, 0);
    m_mainUserData.ItemList[index] += number;
    Save(false, true);
    // Raised after the save here, while UseItem raises it before. Listeners get the new stock in
    // both.
    OnItemsChanged[index].Invoke(m_mainUserData.ItemList[index]);
}

bool UserManager::UseItem(int iType) {
    // The limit is the length of the record's list, not Item::IsItem, so a shorter list cannot be
    // read past its end.
    if (iType < 0 || static_cast<size_t>(iType) >= m_mainUserData.ItemList.size()) return false;
    auto index = static_cast<size_t>(iType);
    if (m_mainUserData.ItemList[index] < 1) return false;
    m_mainUserData.ItemList[index] -= 1;
    // A loaded list may hold more stocks than there are events, so the event needs its own bound.
    if (index < OnItemsChanged.size()) OnItemsChanged[index].Invoke(m_mainUserData.ItemList[index]);
    Save(false, true);
    return true;
}

int UserManager::GetItem(int iType) const {
    if (iType < 0 || static_cast<size_t>(iType) >= m_mainUserData.ItemList.size()) return 0;
    return m_mainUserData.ItemList[static_cast<size_t>(iType)];
}

void UserManager::AddReward(const Reward& reward, const std::string& log) {
    for (int i = 0; i < reward.Count(); ++i) {
        RewardType type = reward.GetType(i);
        int amount = reward.GetAmount(i);
        if (type == RewardType::Ruby) {
            // Entries that are neither rubies nor within the item range are passed over without a
            // log line. The item check is a range test, so it depends on the order of the
            // RewardType values.
            ModifyRuby(amount, log);
        } else if (type >= RewardType::Item_Ball && type <= RewardType::Item_Undo) {
            AddItem(static_cast<int>(Item::GetTypetWithRewardType(static_cast<int>(type))), amount);
        }
    }
}

// A false result changes nothing, and ApplyCSReward uses it to give rubies instead.
bool UserManager::GainBall(int id) {
    std::vector<int>& balls = m_mainUserData.BallList;
    if (std::find(balls.begin(), balls.end(), id) != balls.end()) return false;
    balls.push_back(id);
    OnBallListChanged.Invoke(id);
    Save(false, true);
    return true;
}

void UserManager::SetStar(int index, int star) {
    // Each stage has one character in the star text, so a value above 9 would not fit.
    if (star < 0 || star > 9) {
        engine::Log::Error("UserManager - {0} stars for stage {1} is not a star count; nothing recorded",
                           star, index);
        return;
    }
    if (index < 1) return;
    int n = static_cast<int>(m_starList.size());
    auto digit = static_cast<char>('0' + star);
    // With "32" recorded, stage 3 is appended, stage 4 is ignored because it would leave a gap,
    // and stage 2 with 3 stars turns the text into "33". The list and the text change together in
    // both branches.
    if (index == n + 1) {
        m_starList.push_back(star);
        m_mainUserData.Star = m_mainUserData.Star.value_or(std::string{}) + digit;
    } else if (index > n + 1) {
        return;
    } else {
        auto i = static_cast<size_t>(index - 1);
        // A replay with the same or fewer stars keeps the old result and does not save.
        if (m_starList[i] >= star) return;
        m_starList[i] = star;
        (*m_mainUserData.Star)[i] = digit;  // the list has one entry per character, so the text is there
    }
    Save(false, true);
}

int UserManager::GetStar(int index) const {
    if (index <= 0 || index > static_cast<int>(m_starList.size())) return 0;
    return m_starList[static_cast<size_t>(index - 1)];
}

int UserManager::GetStars() const {
    int sum = 0;
    for (int s : m_starList) sum += s;
    return sum;
}

bool UserManager::IsShowAD() const {
    if (m_mainUserData.Stage < StageData::InterADStageNumber()) return false;
    // Draws anew at each call from that stage on, so two calls for the same occasion can give
    // different answers.
    return engine::Random::Range(0, 100) < StageData::InterADPercentage();
}

void UserManager::GetCSReward(std::function<void()> onSuccess, std::function<void(int)> onFailed) {
    // Rewards still in the cache answer the call at once, without the server, so onSuccess can run
    // before this method returns.
    if (!m_csRewardList.empty()) {
        if (onSuccess) onSuccess();
        return;
    }
    m_csRewardList.clear();
    if (!serverHooks.getReward) {
        if (onFailed) onFailed(-1);
        return;
    }
    engine::Weak<UserManager> self(this);
    serverHooks.getReward([self, onSuccess, onFailed](int code, const nlohmann::json& data) {
        UserManager* user = self.get();
        // With the service gone, neither callback is called.
        if (!user) return;
        if (code <= 0) {
            if (onFailed) onFailed(code);
            return;
        }
        std::vector<CSReward> list;
        if (data.is_array()) {
            for (const nlohmann::json& element : data) {
                CSReward reward(element);
                // A reward without packages has nothing to grant and is left out.
                if (!reward.packages.empty()) list.push_back(std::move(reward));
            }
        } else {
            engine::Log::Error("UserManager - the reward list from the server is not a list");
        }
        // An answer that is not a list ends here too, with -1 like a missing hook. So onSuccess
        // means that at least one reward is in the cache.
        if (list.empty()) {
            if (onFailed) onFailed(-1);
            return;
        }
        // The cache is filled only after the whole answer has been read, so a failed fetch adds
        // nothing to it.
        user->m_csRewardList = std::move(list);
        if (onSuccess) onSuccess();
    });
}

void UserManager::ReceiveCSReward(const std::string& code, std::function<void(const CSReward&)> onSuccess,
                                  std::function<void()> onFailed) {
    if (!serverHooks.receiveReward) {
        if (onFailed) onFailed();
        return;
    }
    engine::Weak<UserManager> self(this);
    // The code and the callbacks are captured by value, because the caller's references may be
    // gone when the answer arrives.
    serverHooks.receiveReward(code, [self, code, onSuccess, onFailed](int result, const nlohmann::json&) {
        UserManager* user = self.get();
        if (!user) return;
        if (result <= 0) {
            if (onFailed) onFailed();
            return;
        }
        auto& list = user->m_csRewardList;
        // Looked up when the answer comes, as the cache may have changed since the request.
        auto it = std::find_if(list.begin(), list.end(), [&](const CSReward& r) { return r.code == code; });
        if (it == list.end()) {
            if (onFailed) onFailed();
            return;
        }
        // The copy is needed because erase destroys the entry before the callback runs. Nothing is
        // granted here; that is the work of ApplyCSReward.
        CSReward copy = it->Copy();
        list.erase(it);
        if (onSuccess) onSuccess(copy);
    });
}

std::vector<RewardPackage> UserManager::ApplyCSReward(const CSReward& reward) {
    std::vector<RewardPackage> granted;
    for (const RewardPackage& p : reward.packages) {
        // Balls are handled apart because AddReward passes over them. A package of any type
        // outside both branches is neither applied nor returned.
        if (p.Type >= static_cast<int>(RewardType::Ruby) &&
            p.Type <= static_cast<int>(RewardType::Item_Undo)) {
            AddReward(Reward(p.Type, p.Amount), "cs");
            granted.push_back(p);
        } else if (p.Type == static_cast<int>(RewardType::Ball)) {
            // For a ball, Amount is the ball's ID, not a count. If one reward holds the same new
            // ball twice, the first adds it and the second turns into rubies.
            if (GainBall(p.Amount)) {
                granted.push_back(p);
            } else {
                int ruby = StageData::ReplaceBallRuby();
                ModifyRuby(ruby, "cs");
                // Lists the rubies in place of the ball, so the result shows what the player
                // really got.
                granted.push_back({static_cast<int32_t>(RewardType::Ruby), ruby});
            }
        }
    }
    // The grants above save only locally; this one save offers the finished result for upload,
    // even when no package was applied.
    Save(true, true);
    return granted;
}
