// Sign-in and cloud save as the player meets them, against the real server: a guest's first
// sign-in, a newer copy from another device, the choice between two copies in a stage, and an
// expired token in a stage.
#ifdef BV_HAVE_SERVER
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/AddressableManager.h"
#include "engine/core/SceneManager.h"
#include "online/OnlineFixture.h"
#include "online/ServerManager.h"
#include "platform/AtomicFile.h"
#include "profile/Preferences.h"
#include "profile/UserManager.h"
#include "stage/GameScene.h"
#include "stage/StageScene.h"
#include "stage/data/StageData.h"
#include "ui/Localization.h"
#include "ui/NoticePopup.h"

using nlohmann::json;

// Runs the real UserManager against a server whose storage the tests read and write directly.
// Writing there plays the part of another device, and reading there shows what an upload really
// left. All tests share the account name "cloud-player", which ties the sign-in answers, the
// stored copy and the local file name together.
class CloudSaveTest : public OnlineTest {
  protected:
    // The play flag and the stage data are static and outlive a test, so they are cleared before
    // the first sign-in. The sign-in answers must also be in place before a test calls SignIn.
    CloudSaveTest() {
        GameScene::IsActive = false;
        StageData::Reset();
        SignInAs("cloud-player");
    }
    static void SignInAs(const std::string& userId) {
        GameServicesSignIn::TestAnswers answers;
        answers.userId = userId;
        GameServicesSignIn::SetForTests(answers);
    }
    ~CloudSaveTest() override {
        GameScene::IsActive = false;
        GameScene::CurrencyStage = -1;
        StageData::Reset();
    }

    // Initialises the profile on first use, so a test decides what storage and sign-in answers
    // exist before that happens. After NewRun the tests call this again instead of keeping the
    // earlier pointer.
    UserManager* User() {
        UserManager* user = UserManager::Instance();
        if (user && !user->IsInitialization()) user->Initialize();
        return user;
    }
    /// Signs in and waits until the copies are reconciled (or a choice waits).
    void SignInAndReconcile() {
        UserManager* user = User();
        bool answered = false;
        user->OnSignIn.Add([&answered](bool) { answered = true; });
        user->SignIn();
        ASSERT_TRUE(Until([&] { return answered; })) << "no sign-in answer";
        // The sign-in answer comes before the copies are compared, hence a second wait. It ends in
        // one of two ways: the copies are settled and uploads may go, or they differ and the
        // player has to choose.
        ASSERT_TRUE(Until([user] { return user->IsLoadWithSignin() || user->IsDataChangedFlag(); }));
    }
    /// A copy of the profile stored by "another device".
    void StoreOnServer(const UserData& record) {
        auto account = server.storage().FindAccount("cloud-player");
        // Creating the account here lets a test place a copy before the player has ever signed in.
        // The record goes in exactly as given, version included.
        if (!account) account = server.storage().CreateAccount("cloud-player", server.Now());
        server.storage().SaveGame(account->id, "main", record.ToJson(), server.Now());
    }
    // Empty both when the account does not exist and when it has no save, so the polls test the
    // result before reading a field. Each call reads the storage afresh.
    std::optional<UserData> OnServer() {
        auto account = server.storage().FindAccount("cloud-player");
        if (!account) return std::nullopt;
        auto text = server.storage().LoadGame(account->id, "main");
        return text ? UserData::FromJson(*text) : std::nullopt;
    }
};

TEST_F(CloudSaveTest, AGuestsFirstSignInKeepsItsProgressRegistersANicknameAndUploads) {
    UserManager* user = User();
    user->SetStage(7);
    ASSERT_TRUE(std::filesystem::exists(data.file("MAIN.json")));
    SignInAndReconcile();
    EXPECT_TRUE(user->IsLoadWithSignin());
    EXPECT_EQ(user->UserID(), "cloud-player");
    EXPECT_EQ(user->Stage(), 7) << "the guest's progress became the account's";
    // The local file follows the user id: the guest's record lies in MAIN.json, and signing in
    // moves it to cloud-player.json without leaving the old one behind.
    EXPECT_TRUE(std::filesystem::exists(data.file("cloud-player.json")));
    EXPECT_FALSE(std::filesystem::exists(data.file("MAIN.json")));
    // The nickname is registered with the server separately, so it can arrive after the copies are
    // reconciled and needs its own wait.
    ASSERT_TRUE(Until([user] { return !user->Nickname().empty(); }));
    EXPECT_EQ(server.storage().FindAccount("cloud-player")->nickname, user->Nickname());
    EXPECT_EQ(user->Nickname(), user->UUID()) << "the default nickname is the record's identifier";

    user->SetStage(8);  // saved for the server
    ASSERT_TRUE(Until([&] { return OnServer() && OnServer()->Stage == 8; }));
    EXPECT_EQ(*OnServer(), user->data()) << "the whole record, as saved";
}

TEST_F(CloudSaveTest, ANewerCopyFromAnotherDeviceIsTakenSilentlyOutsidePlay) {
    UserData other;
    // Version 40 is far ahead of a local record that has seen a single SetStage, so the server's
    // copy counts as the newer one. EnterPlay is not called, so no choice is offered.
    other.SaveVersion = 40;
    other.Stage = 23;
    other.Coin = 999;
    StoreOnServer(other);
    UserManager* user = User();
    user->SetStage(2);
    SignInAndReconcile();
    EXPECT_EQ(user->Stage(), 23);
    EXPECT_EQ(user->Coin(), 999);
    EXPECT_EQ(UserData::FromJson(*AtomicFile::Read(data.file("cloud-player.json")))->Stage, 23)
        << "and it is on disk";
}

TEST_F(CloudSaveTest, AnOlderServerCopyIsReplacedByTheLocalRecordWithoutANewVersion) {
    SignInAndReconcile();
    UserManager* user = User();
    user->SetStage(8);
    ASSERT_TRUE(Until([&] { return OnServer() && OnServer()->Stage == 8; }));
    // Taken only after the upload has arrived. One version less is enough to make a copy older,
    // and stage 2 against stage 8 shows which of the two won.
    const UserData local = user->data();
    UserData older = local;
    older.SaveVersion -= 1;
    older.Stage = 2;
    StoreOnServer(older);

    // The next run of the same account and token finds the older copy in its silent load.
    NewRun();
    SignInAs("cloud-player");
    SignInAndReconcile();
    // The storage held stage 2 until now, so seeing 8 again proves that a fresh upload took place.
    ASSERT_TRUE(Until([&] { return OnServer() && OnServer()->Stage == 8; }));
    EXPECT_EQ(OnServer()->SaveVersion, local.SaveVersion) << "uploaded as it was, no new version";
    EXPECT_EQ(User()->Stage(), 8);
    EXPECT_EQ(User()->SaveVersion(), local.SaveVersion);
}

TEST_F(CloudSaveTest, InPlayANewTokenOffersTheChoiceAndDecliningKeepsTheLocalCopy) {
    SignInAndReconcile();
    UserManager* user = User();
    user->SetStage(5);
    const UserData local = user->data();
    // The upload must land first; a late one could overwrite the copy that is about to be stored
    // for the other device.
    ASSERT_TRUE(Until([&] { return OnServer() && OnServer()->Stage == 5; }));

    // Another device played on; this one comes back with a new token.
    UserData other = local;
    other.SaveVersion = local.SaveVersion + 3;
    other.SaveTimeStamp = 1767225600;  // 2026-01-01 00:00:00 UTC
    other.Stage = 9;
    StoreOnServer(other);
    NewRun();
    // Without the stored token the sign-in has to obtain a new one. Together with EnterPlay before
    // the sign-in, this leads to the choice instead of a silent load.
    Preferences::DeleteKey(Preferences::QRV_TOKEN);
    SignInAs("cloud-player");
    EnterPlay();
    SignInAndReconcile();
    user = User();
    ASSERT_TRUE(user->IsDataChangedFlag());
    EXPECT_FALSE(user->IsLoadWithSignin()) << "uploads wait for the choice";
    ASSERT_TRUE(Until([] { return NoticePopup::Current() && NoticePopup::Current()->isActiveAndEnabled(); }));
    NoticePopup* notice = NoticePopup::Current();
    EXPECT_FALSE(notice->isOneButton());
    // The notice adds the server copy's time stamp in UTC, from year down to second: 1767225600
    // reads 2026.01.01.00.00.00.
    EXPECT_EQ(notice->mainText(), Localization::Instance()->GetText(9005) + "\n[UTC: 2026.01.01.00.00.00]");
    notice->cancelBtnCallback();
    EXPECT_TRUE(user->IsLoadWithSignin());
    EXPECT_FALSE(user->IsDataChangedFlag());
    EXPECT_EQ(user->Stage(), 5) << "the local copy stays";
    EXPECT_EQ(OnServer()->Stage, 9) << "nothing was overwritten yet";
    // The server's copy was stored three versions ahead of the local one, yet the player's
    // decision stands and the next save replaces it.
    user->SetStage(6);
    ASSERT_TRUE(Until([&] { return OnServer() && OnServer()->Stage == 6; }))
        << "and goes up with the next upload";
}

TEST_F(CloudSaveTest, InPlayConfirmingTheChoiceTakesTheServerCopyWhole) {
    SignInAndReconcile();
    UserManager* user = User();
    user->SetStage(5);
    ASSERT_TRUE(Until([&] { return OnServer() && OnServer()->Stage == 5; }));
    // Starts from the player's own record and changes three fields, so the comparisons below cover
    // the whole record and not just the stage.
    UserData other = user->data();
    other.SaveVersion += 3;
    other.Stage = 9;
    other.Coin = 4321;
    StoreOnServer(other);
    NewRun();
    Preferences::DeleteKey(Preferences::QRV_TOKEN);
    SignInAs("cloud-player");
    EnterPlay();
    SignInAndReconcile();
    ASSERT_TRUE(Until([] { return NoticePopup::Current() && NoticePopup::Current()->isActiveAndEnabled(); }));
    NoticePopup::Current()->okBtnCallback();
    user = User();
    // Checked without waiting, so confirming must replace the record in memory and on disk before
    // the callback returns. The version stays the server's own.
    EXPECT_EQ(user->data(), other);
    EXPECT_EQ(UserData::FromJson(*AtomicFile::Read(data.file("cloud-player.json"))), other);
}

TEST_F(CloudSaveTest, AnExpiredTokenInAStageShowsTheNoticeAndForgetsTheToken) {
    SignInAndReconcile();
    EnterPlay();
    // Moves the server's clock 20 * 86400 = 1728000 seconds, or 20 days, ahead after the token was
    // issued.
    server.advance = 20 * 86400;  // beyond the token's life
    UserManager* user = User();
    bool failed = false;
    // The reward request only serves to present the expired token. Its failure callback must stay
    // silent, because the notice already tells the player.
    user->GetCSReward(nullptr, [&](int) { failed = true; });
    ASSERT_TRUE(Until([] {
        return NoticePopup::Current() && NoticePopup::Current()->isActiveAndEnabled() &&
               NoticePopup::Current()->mainText() == Localization::Instance()->GetText(Text::ERROR_TOKEN);
    }));
    EXPECT_FALSE(failed) << "the caller hears nothing of an account fault";
    EXPECT_FALSE(Preferences::HasKey(Preferences::QRV_TOKEN));
    EXPECT_EQ(Preferences::GetInt(Preferences::QRV_SIGNIN), 1) << "the next start signs in afresh";
    EXPECT_FALSE(ServerManager::Instance()->IsSignIn());
}
#endif
