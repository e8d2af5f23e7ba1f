// The profile service through a real headless run and real files: first start, the save rules,
// stars, the daily advert refill, account switching, restart, identifiers and bad save files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/AtomicFile.h"
#include "platform/DeviceClock.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProtectedStorage.h"
#include "profile/Preferences.h"
#include "profile/ProfileFixture.h"
#include "profile/UserManager.h"

namespace fs = std::filesystem;

namespace {
// Opens the online flows' state for tests: the sign-in service sets it in the game.
class ReconciledUserManager : public UserManager {
  public:
    void setReconciled(bool value) { m_isLoadWithSignin = value; }
};

// Builds the text of a save file. The version decides which copy wins, and the stage shows which
// copy was loaded.
std::string WithVersion(int64_t version, int stage) {
    UserData d;
    d.SaveVersion = version;
    d.Stage = stage;
    return d.ToJson();
}
}  // namespace

class UserManagerTest : public ProfileTest {};

TEST_F(UserManagerTest, FirstStartHoldsTheDefaultsAndWritesMainJsonOnTheFirstChange) {
    UserManager* user = User();
    ASSERT_NE(user, nullptr);
    const UserData& d = user->data();
    EXPECT_EQ(user->Stage(), 1);
    EXPECT_EQ(user->BallType(), 1);
    EXPECT_EQ(user->BallList(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(user->Coin(), 0);
    for (int t = 0; t < 4; ++t) EXPECT_EQ(user->GetItem(t), 3) << t;
    EXPECT_EQ(d.ADCount, 3);
    EXPECT_TRUE(user->StarList().empty());
    EXPECT_EQ(user->SaveVersion(), 0);
    EXPECT_TRUE(user->IsGuest());
    EXPECT_FALSE(Exists("MAIN.json")) << "nothing is written before a change";

    // 1 to 0 is a real change, so it saves: the version goes from 0 to 1 and the stamp is set, in
    // memory as well as on disk.
    user->SetGuideType(0);
    ASSERT_TRUE(Exists("MAIN.json"));
    UserData onDisk = OnDisk("MAIN.json");
    EXPECT_EQ(onDisk, user->data());
    EXPECT_EQ(onDisk.SaveVersion, 1);
    EXPECT_EQ(onDisk.SaveTimeStamp, kStartSeconds);
    EXPECT_EQ(onDisk.GuideType, 0);
}

TEST_F(UserManagerTest, SaveBeforeInitializeWritesNothing) {
    // Instance, not User: the record has not been loaded, and a save now would put the defaults
    // over whatever file is there.
    UserManager* user = UserManager::Instance();
    user->SetStage(5);
    user->Save(false, true);
    EXPECT_FALSE(Exists("MAIN.json"));
}

TEST_F(UserManagerTest, AFileHoldingOnlyTheStageKeepsEveryOtherDefault) {
    data.Write("MAIN.json", R"({"Stage":12})");
    UserManager* user = User();
    UserData expected;
    expected.Stage = 12;
    // The comparison covers SaveVersion and SaveTimeStamp too, so loading alone neither counts as
    // a save nor stamps the record.
    EXPECT_EQ(user->data(), expected);
}

TEST_F(UserManagerTest, StageSavesOnlyANewValueAndResetsTheTryCount) {
    data.Write("MAIN.json", R"({"Stage":12})");
    UserManager* user = User();
    user->SetStage(12);
    // A save would write the full record with all its keys, so the untouched short text proves
    // that nothing was written.
    EXPECT_EQ(data.Read("MAIN.json"), R"({"Stage":12})") << "the same value writes nothing";

    user->SetTryCount(4);
    EXPECT_EQ(OnDisk("MAIN.json").SaveVersion, 1);
    // Stage and TryCount change in one save: the version goes from 1 to 2, not to 3.
    user->SetStage(13);
    UserData onDisk = OnDisk("MAIN.json");
    EXPECT_EQ(onDisk.Stage, 13);
    EXPECT_EQ(onDisk.TryCount, 0);
    EXPECT_EQ(onDisk.SaveVersion, 2);
}

TEST_F(UserManagerTest, ANewStageStartsAnUploadOnlyWhenOneIsPossible) {
    // The subclass is created before anything asks for Instance, which then returns it instead of
    // a plain UserManager.
    auto* user = engine::GameObject::Create("UserManager")->AddComponent<ReconciledUserManager>();
    ASSERT_EQ(UserManager::Instance(), user);
    user->Initialize();
    std::vector<std::string> uploads;
    bool signedIn = true;
    user->serverHooks.isSignIn = [&] { return signedIn; };
    user->serverHooks.saveGame = [&](const std::string& text, std::function<void(bool)> done) {
        uploads.push_back(text);
        // Fails at once, inside SetStage, so the retry flag can be checked right after the call.
        done(false);
    };

    Reachability::SetForTests(true);
    user->SetStage(2);  // not reconciled with the server copy yet
    EXPECT_TRUE(uploads.empty());

    user->setReconciled(true);
    user->SetStage(3);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0], user->data().ToJson()) << "the stamped record goes up";
    EXPECT_TRUE(user->IsUpdateFlag()) << "a failed upload is marked for a retry";

    user->SetTryCount(1);  // an ordinary change is saved locally only
    Reachability::SetForTests(false);
    user->SetStage(4);
    signedIn = false;
    Reachability::SetForTests(true);
    user->SetStage(5);
    // Still the one upload from stage 3. TryCount does not ask for one, stage 4 lacks the internet
    // and stage 5 the sign-in, with the other conditions met both times.
    EXPECT_EQ(uploads.size(), 1u);
}

TEST_F(UserManagerTest, StarTextDecodesPerStageAndAnEmptyTextClearsTheList) {
    data.Write("MAIN.json", R"({"Star":"312"})");
    UserManager* user = User();
    // One digit per stage, counted from 1: "312" gives stage 1 three stars, stage 2 one and stage
    // 3 two.
    EXPECT_EQ(user->StarList(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(user->GetStar(1), 3);
    EXPECT_EQ(user->GetStar(3), 2);

    UserData empty;
    empty.Star = "";
    user->ReadUserData(empty);
    EXPECT_TRUE(user->StarList().empty());
}

TEST_F(UserManagerTest, AdvertCountRefillsOncePerUtcDayOfTheClock) {
    UserData d;
    // Yesterday with no adverts left: reading ADCount compares Today with the clock's day, refills
    // to 3 and saves the new day.
    d.Today = kStartDay - 1;
    d.ADCount = 0;
    data.Write("MAIN.json", d.ToJson());
    UserManager* user = User();

    EXPECT_EQ(user->GetToday(), kStartDay);
    EXPECT_EQ(user->ADCount(), 3);
    EXPECT_EQ(OnDisk("MAIN.json").Today, kStartDay);
    int64_t version = user->SaveVersion();
    EXPECT_EQ(user->ADCount(), 3);
    EXPECT_EQ(user->SaveVersion(), version) << "a second read on the same day saves nothing";

    user->SetADCount(0);
    // 13:59:59 later is still the same UTC day (23:59:59), although it is the next local day.
    DeviceClock::AdvanceForTests((13 * 3600 + 59 * 60 + 59) * 1000LL);
    EXPECT_EQ(user->ADCount(), 0);
    // Tomorrow is the next UTC midnight, one second ahead at this point; the step below crosses
    // it.
    EXPECT_EQ(Helper::ToTimeStamp(user->TomorrowTimeDate()), (kStartDay + 1) * 86400LL);
    DeviceClock::AdvanceForTests(1000);
    EXPECT_EQ(user->ADCount(), 3);

    user->SetADCount(1);
    // Today is now ahead of the clock. The refill needs a later day, not just a different one,
    // otherwise the 1 would become 3 here.
    DeviceClock::AdvanceForTests(-3 * 86400 * 1000LL);
    EXPECT_EQ(user->ADCount(), 1) << "a clock that goes back never refills";
}

TEST_F(UserManagerTest, GuestSignInKeepsTheCopyWithTheLargerVersion) {
    struct Case {
        int64_t accountVersion;  // -1: no local file of the account
        int expectedStage;
    };
    // The guest file holds version 7, stage 70. Only a larger account version (9) brings in stage
    // 90; a tie at 7, a smaller 3 and a missing file keep the guest's record.
    const Case cases[] = {{9, 90}, {7, 70}, {3, 70}, {-1, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.accountVersion);
        NewRun();
        // Each pass must start as a guest, but the pass before left QRV_USER_ID at g42, which
        // would start this one on the account. Its g42.json is removed below for the same reason.
        PlayerPrefs::DeleteAll();
        data.Write("MAIN.json", WithVersion(7, 70));
        fs::remove(SaveFile("g42.json"));
        if (c.accountVersion >= 0) data.Write("g42.json", WithVersion(c.accountVersion, 90));
        UserManager* user = User();

        user->SwitchID("g42");
        EXPECT_EQ(user->Stage(), c.expectedStage);
        EXPECT_EQ(user->UserID(), "g42");
        EXPECT_FALSE(user->IsGuest());
        EXPECT_EQ(PlayerPrefs::GetString("QRV_USER_ID"), "g42");
        EXPECT_FALSE(Exists("MAIN.json"));
        EXPECT_EQ(OnDisk("g42.json"), user->data()) << "written without a new version";
        EXPECT_EQ(user->SaveVersion(), std::max<int64_t>(7, c.accountVersion));

        // The next run starts on the account.
        NewRun();
        EXPECT_EQ(User()->Stage(), c.expectedStage);
    }
}

TEST_F(UserManagerTest, SwitchingBetweenAccountsSavesTheOldOneFirst) {
    PlayerPrefs::SetString("QRV_USER_ID", "a1");
    data.Write("a1.json", WithVersion(4, 10));
    data.Write("b2.json", WithVersion(2, 20));
    UserManager* user = User();
    ASSERT_EQ(user->Stage(), 10);

    // Between two accounts versions are not compared: a1 is saved (4 to 5), then b2 is loaded as
    // it is, version 2, although a1's is larger.
    user->SwitchID("b2");
    EXPECT_EQ(OnDisk("a1.json").SaveVersion, 5);
    EXPECT_EQ(user->Stage(), 20);
    EXPECT_EQ(user->SaveVersion(), 2);
    user->SwitchID("c3");  // no local copy yet
    EXPECT_EQ(user->data().Stage, 1);
    EXPECT_EQ(PlayerPrefs::GetString("QRV_USER_ID"), "c3");
}

TEST_F(UserManagerTest, RestartKeepsTheSignInFlagAndTheAccountFileOnly) {
    PlayerPrefs::SetString("QRV_USER_ID", "a1");
    PlayerPrefs::SetInt("QRV_SIGNIN", 0);
    PlayerPrefs::SetInt("QRV_SOUND", 0);
    PlayerPrefs::SetInt("QRV_REVIEW", 0);
    ProtectedStorage::SetString("QRV_TOKEN", "secret-token");
    ProtectedStorage::SetString("QRV_SIGNIN_ID", "code,uid");
    data.Write("a1.json", WithVersion(4, 10));
    data.Write("MAIN.json", WithVersion(1, 2));
    UserManager* user = User();
    ASSERT_EQ(user->Token(), "secret-token");
    int rubyEvents = 0;
    user->OnRubyChanged.Add([&](int) { ++rubyEvents; });

    // The flag makes the next Initialize do the restart: clear the preferences and tokens but for
    // the sign-in flag, remove the guest file, and drop the subscribers.
    user->setIsRestartFlag(true);
    user->Initialize();
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SIGNIN", 1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("QRV_USER_ID"));
    EXPECT_EQ(Preferences::GetInt(Preferences::QRV_SOUND), 1);
    EXPECT_EQ(user->ReviewCount(), 2);
    EXPECT_FALSE(ProtectedStorage::HasKey("QRV_TOKEN"));
    EXPECT_FALSE(ProtectedStorage::HasKey("QRV_SIGNIN_ID"));
    // The account's file outlives the restart and can be loaded at a later sign-in; the guest file
    // goes, so the guest starts fresh.
    EXPECT_TRUE(Exists("a1.json"));
    EXPECT_FALSE(Exists("MAIN.json"));
    EXPECT_TRUE(user->IsGuest());
    EXPECT_EQ(user->Token(), "");
    EXPECT_EQ(user->data(), UserData{});
    user->ModifyRuby(5, "");
    EXPECT_EQ(rubyEvents, 0) << "subscribers were dropped";

    // The restart reached the disk: a crash now still starts as a guest with the flag kept.
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_SIGNIN", 1), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("QRV_USER_ID"));
}

TEST_F(UserManagerTest, BallListIsACopy) {
    UserManager* user = User();
    std::vector<int> balls = user->BallList();
    balls.push_back(9);
    EXPECT_EQ(user->BallList(), (std::vector<int>{0, 1, 2}));
}

TEST_F(UserManagerTest, AnUnreadableSaveFileIsLoggedKeptAndMovedAsideOnlyByASave) {
    const std::string bad = R"({"Stage":"twelve","Coin":500})";
    data.Write("MAIN.json", bad);
    engine::LogCapture log;
    UserManager* user = User();
    EXPECT_EQ(log.Count("MAIN.json"), 1);
    EXPECT_EQ(user->data(), UserData{});
    EXPECT_EQ(data.Read("MAIN.json"), bad);

    user->ModifyRuby(30, "");
    EXPECT_EQ(data.Read("MAIN.json.corrupt"), bad) << "kept beside the new file";
    EXPECT_EQ(OnDisk("MAIN.json").Coin, 30);
    data.Write("MAIN.json", "{truncated");
    // Reads the file again. When that fails, the record in memory is left alone instead of falling
    // back to the defaults as the first load did.
    user->ReadUserData();
    EXPECT_EQ(user->Coin(), 30) << "the previous record stays";

    user->ModifyRuby(1, "");
    EXPECT_EQ(OnDisk("MAIN.json").Coin, 31);
    // The first moved file holds the plain .corrupt name, so the second gets .1 and neither
    // overwrites the other.
    EXPECT_EQ(data.Read("MAIN.json.corrupt.1"), "{truncated");
}

TEST_F(UserManagerTest, AnUnreadableSaveOrPreferenceFileIsRememberedForTheNotice) {
    struct Case {
        const char* file;
        std::string text;
    };
    // The bad texts fail by a number beyond a double, by 100000 nested brackets, and by an object
    // that never closes. Preference and protected files count like the save file.
    const Case cases[] = {
        {"MAIN.json", R"({"Stage": 1e999})"},
        {"MAIN.json", "{\"Star\": " + std::string(100000, '[') + std::string(100000, ']') + "}"},
        {"prefs.json", R"({"QRV_STAGE": 1e999})"},
        {"secure.dat", "{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        data.Write(c.file, c.text);
        NewRun();
        UserManager* user = User();
        EXPECT_TRUE(user->IsUnreadableSave());
        EXPECT_EQ(user->Stage(), 1) << "a fresh start";
        user->ClearUnreadableSave();
        user->Restart();
        user->Initialize();
        EXPECT_FALSE(user->IsUnreadableSave()) << "told once a run";
        user->ModifyRuby(1, "");  // the next save moves a bad save file aside
        PlayerPrefs::Save();
        // Removes the file and the copy set aside, so the next pass and the final check meet no
        // leftovers.
        std::filesystem::remove(SaveFile(c.file));
        std::filesystem::remove(SaveFile(std::string(c.file) + ".corrupt"));
    }
    NewRun();
    EXPECT_FALSE(User()->IsUnreadableSave()) << "good files raise nothing";
}

TEST_F(UserManagerTest, AFailedWriteIsLoggedAndTheRecordStaysForTheNextSave) {
    UserManager* user = User();
    user->ModifyRuby(10, "");
    // Only the next write fails, at the rename that puts the new file in place, so the old
    // MAIN.json with 10 stays whole.
    AtomicFile::FailNextWriteForTests(AtomicFile::Fault::Rename);
    engine::LogCapture log;
    user->ModifyRuby(10, "");
    EXPECT_GE(log.lines().size(), 1u);
    EXPECT_EQ(user->Coin(), 20);
    EXPECT_EQ(OnDisk("MAIN.json").Coin, 10);
    // A save writes the whole record, so a later one for another field also brings the 20 to disk.
    user->SetGuideType(0);
    EXPECT_EQ(OnDisk("MAIN.json").Coin, 20);
}

TEST_F(UserManagerTest, AccountIdsStayInsideTheDataFolder) {
    EXPECT_EQ(UserManager::GetFileNameWithKey(""), SaveFile("MAIN.json"));
    EXPECT_EQ(UserManager::GetFileNameWithKey("g123456"), SaveFile("g123456.json"));
    for (const std::string id : {"../evil", "/tmp/evil", "a/../../b", "..", ".hidden"}) {
        fs::path p = UserManager::GetFileNameWithKey(id);
        // Whether the id holds slashes, an absolute path or only dots, the file lies directly in
        // the data folder.
        EXPECT_EQ(p.parent_path(), fs::path(data.path())) << id;
        EXPECT_EQ(p.extension(), ".json") << id;
    }

    UserManager* user = User();
    user->SetGuideType(0);
    user->SwitchID("../evil");
    user->SetStage(3);
    EXPECT_FALSE(fs::exists(fs::path(data.path()).parent_path() / "evil.json"));
    EXPECT_EQ(ReadRecord(UserManager::GetFileNameWithKey("../evil")).Stage, 3);
    // The name derived from an id must stay the same between runs, or the remembered account would
    // lose its record.
    NewRun();
    EXPECT_EQ(User()->Stage(), 3) << "the remembered account finds its file again";
}

TEST_F(UserManagerTest, UuidIsIssuedOnceAndResetGivesANewOneOutsideTheRecord) {
    UserManager* user = User();
    std::string id = user->UUID();
    EXPECT_EQ(id.size(), 10u);
    EXPECT_EQ(id.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"), std::string::npos) << id;
    // Issuing the id is a change to the record: it is saved once as version 1, while the second
    // call only returns it.
    EXPECT_EQ(OnDisk("MAIN.json").UUID, id);
    EXPECT_EQ(user->SaveVersion(), 1);
    EXPECT_EQ(user->UUID(), id);
    EXPECT_EQ(user->SaveVersion(), 1);

    std::string fresh = user->ResetUUID();
    EXPECT_NE(fresh, id);
    EXPECT_EQ(user->UUID(), id);
    PlayerPrefs::Reload();  // flushed at once
    EXPECT_EQ(PlayerPrefs::GetString("QRV_UUID"), fresh);
}

TEST_F(UserManagerTest, ReviewIsAskedOnlyOnlineWhileAllowedAndOnReviewStages) {
    UserManager* user = User();
    const std::vector<int>& stages = StageData::ReviewStageNumbers();
    ASSERT_FALSE(stages.empty());
    int reviewStage = stages.front();
    EXPECT_FALSE(user->IsReview(reviewStage)) << "offline";
    Reachability::SetForTests(true);
    // True needs three things: the internet, a review stage and a review count above 0 (2 by
    // default). The checks around this one take away one of them each.
    EXPECT_TRUE(user->IsReview(reviewStage));
    EXPECT_FALSE(user->IsReview(reviewStage + 1000));
    user->SetReviewCount(0);
    EXPECT_FALSE(user->IsReview(reviewStage));
    user->SetReviewCount(0);
    EXPECT_EQ(PlayerPrefs::GetInt("QRV_REVIEW", -1), 0);
}

TEST_F(UserManagerTest, BallTypeRaisesItsEventOnlyForANewValue) {
    UserManager* user = User();
    std::vector<int> seen;
    user->OnBallTypeChanged.Add([&](int v) { seen.push_back(v); });
    // 1 is the default, so only the first call with 4 counts as new.
    user->SetBallType(1);
    user->SetBallType(4);
    user->SetBallType(4);
    EXPECT_EQ(seen, (std::vector<int>{4}));
    EXPECT_EQ(OnDisk("MAIN.json").BallType, 4);
}

TEST_F(UserManagerTest, RegainingFocusRewritesTheFileWithoutANewVersion) {
    UserManager* user = User();
    user->SetGuideType(0);
    // Removing the file makes a write visible: losing focus leaves it missing, regaining focus
    // brings it back, still at version 1.
    fs::remove(SaveFile("MAIN.json"));
    app->RaiseFocus(false);
    app->RunFrames(1);
    EXPECT_FALSE(Exists("MAIN.json"));
    app->RaiseFocus(true);
    app->RunFrames(1);
    EXPECT_EQ(OnDisk("MAIN.json").SaveVersion, 1);
}
